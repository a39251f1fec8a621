#include "Multi/InstallTexts.h"
#include "Multi/MyFrame.h"
#include "Util/ElevatedCommand.h"
#include "Util/FileWriter.h"

#include <filesystem>
#include <string>

namespace {

// The order in which the plug-ins are installed (catalogue indices).
const int kInstallOrder[kCatalogueSize] = {0, 4, 9, 8, 7, 5, 6, 1, 2, 3};

void WriteFileOrThrow(const std::string& path, const void* bytes, std::uint32_t length)
{
    if (!WriteBytesToFile(path.c_str(), bytes, static_cast<std::int32_t>(length)))
        ThrowWriteError(path);
}

} // namespace

// Writes each selected plug-in as a VST3 bundle with its uninstall script and
// starts its registration. Any file-system error ends the installation at
// that plug-in and leaves this function.
void MyFrame::InstallPlugins()
{
    for (int index : kInstallOrder)
    {
        if (!m_selected[index])
            continue;
        const CatalogueEntry& entry = kCatalogue[index];
        const std::string bundle = BundlePath(entry);

        std::filesystem::remove_all(bundle);
        std::filesystem::create_directories(bundle + "\\Contents\\x86_64-win");
        std::filesystem::create_directories(bundle + "\\Contents\\Resources");

        WriteFileOrThrow(bundle + "\\Contents\\x86_64-win\\" + entry.bundleName + ".vst3", entry.library.data,
                         *entry.library.length);
        WriteFileOrThrow(bundle + "\\Contents\\Resources\\editor.uidesc", entry.editor.data, *entry.editor.length);
        const std::string script = UninstallScript(entry);
        WriteFileOrThrow(UninstallScriptPath(entry), script.data(), static_cast<std::uint32_t>(script.size()));

        RunElevatedCommand(RegistrationCommand(entry).c_str());
    }
}
