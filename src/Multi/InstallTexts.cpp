#include "Multi/InstallTexts.h"

#include "Multi/Catalogue.h"

namespace {

const char kVst3Folder[] = "C:\\Program Files\\Common Files\\VST3";
const char kUninstallKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kPublisher[] = "Tessavin";

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// REG ADD "<key>" /t REG_SZ /v<gap><value> /d "<data>" /f
std::string RegAdd(const CatalogueEntry& entry, const char* gap, const char* value, const std::string& data)
{
    return "REG ADD " + Quoted(RegistryKey(entry)) + " /t REG_SZ /v" + gap + value + " /d " + Quoted(data) + " /f";
}

} // namespace

std::string BundlePath(const CatalogueEntry& entry)
{
    return std::string(kVst3Folder) + "\\" + entry.bundleName + ".vst3";
}

std::string UninstallScriptPath(const CatalogueEntry& entry)
{
    return BundlePath(entry) + "\\uninstall.bat";
}

std::string RegistryKey(const CatalogueEntry& entry)
{
    return std::string(kUninstallKey) + "\\" + entry.registryName;
}

std::string UninstallScript(const CatalogueEntry& entry)
{
    return "REG DELETE " + Quoted(RegistryKey(entry)) + " /f\n" +
           "@RD /S /Q " + Quoted(BundlePath(entry));
}

std::string RegistrationCommand(const CatalogueEntry& entry)
{
    // REG reads \" inside a quoted argument as a literal quote, so the
    // uninstall string is stored with quotes around the script's path.
    const std::string quotedScript = "\\\"" + UninstallScriptPath(entry) + "\\\"";
    return " " + RegAdd(entry, " ", "DisplayName", entry.registryName) +
           " & " + RegAdd(entry, "  ", "InstallLocation", BundlePath(entry)) +
           " & " + RegAdd(entry, "  ", "UninstallString", quotedScript) +
           " & " + RegAdd(entry, "  ", "Publisher", kPublisher);
}
