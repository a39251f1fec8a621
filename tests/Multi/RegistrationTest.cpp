// The registration lines and uninstall scripts, carried out by the real
// command processor and REG against the real registry.
#include "Multi/Catalogue.h"
#include "Multi/InstallTexts.h"
#include "Util/ElevatedCommand.h"
#include "Util/FileWriter.h"

#include "WineSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::map<std::string, std::string> ExpectedValues(const CatalogueEntry& entry)
{
    return {
        {"DisplayName", entry.registryName},
        {"InstallLocation", BundlePath(entry)},
        {"UninstallString", "\"" + UninstallScriptPath(entry) + "\""},
        {"Publisher", "Tessavin"},
    };
}

bool WriteText(const fs::path& path, const std::string& text)
{
    return WriteBytesToFile(path.string().c_str(), text.data(), static_cast<std::int32_t>(text.size()));
}

// A bundle as the installation leaves it, plus a file it never wrote.
void MakeBundle(const CatalogueEntry& entry)
{
    const fs::path bundle = BundlePath(entry);
    fs::create_directories(bundle / "Contents" / "x86_64-win");
    fs::create_directories(bundle / "Contents" / "Resources");
    ASSERT_TRUE(WriteText(bundle / "Contents" / "x86_64-win" / (std::string(entry.bundleName) + ".vst3"), "MZ"));
    ASSERT_TRUE(WriteText(bundle / "Contents" / "Resources" / "editor.uidesc", "{}"));
    ASSERT_TRUE(WriteText(bundle / "Contents" / "Resources" / "user-preset.json", "{}"));
    ASSERT_TRUE(WriteText(UninstallScriptPath(entry), UninstallScript(entry)));
}

// Registers the entry by carrying out its line synchronously.
void Register(const CatalogueEntry& entry)
{
    const fs::path batch = fs::temp_directory_path() / "register-now.bat";
    ASSERT_TRUE(WriteText(batch, RegistrationCommand(entry)));
    RunBatchFile(batch.wstring());
    ASSERT_EQ(RegQueryValues(RegistryKey(entry)), ExpectedValues(entry));
}

TEST(Registration, EveryLineThroughTheRunnerStoresExactlyItsFourValues)
{
    for (const CatalogueEntry& entry : kCatalogue)
        RunElevatedCommand(RegistrationCommand(entry).c_str());

    for (const CatalogueEntry& entry : kCatalogue)
    {
        SCOPED_TRACE(entry.registryName);
        std::map<std::string, std::string> values;
        WaitUntil([&] { return (values = RegQueryValues(RegistryKey(entry))) == ExpectedValues(entry); }, 60s);
        EXPECT_EQ(values, ExpectedValues(entry));
    }
}

// Wine's cmd keeps the running script open, so a script inside the bundle
// empties the folder but cannot remove the folder itself; Windows' cmd can.
TEST(Registration, UninstallScriptInsideTheBundleRemovesKeyAndContents)
{
    for (const CatalogueEntry& entry : kCatalogue)
    {
        SCOPED_TRACE(entry.registryName);
        MakeBundle(entry);
        Register(entry);

        RunBatchFile(Widen(UninstallScriptPath(entry)));

        EXPECT_FALSE(RegKeyExists(RegistryKey(entry)));
        const fs::path bundle = BundlePath(entry);
        EXPECT_TRUE(!fs::exists(bundle) || fs::is_empty(bundle));
        fs::remove_all(bundle);
    }
}

TEST(Registration, UninstallScriptRunFromACopyRemovesKeyAndFolder)
{
    for (const CatalogueEntry& entry : kCatalogue)
    {
        SCOPED_TRACE(entry.registryName);
        MakeBundle(entry);
        Register(entry);

        const fs::path copy = fs::path(L"C:\\users\\Public") / (std::string(entry.bundleName) + "-uninstall.bat");
        fs::copy_file(UninstallScriptPath(entry), copy, fs::copy_options::overwrite_existing);
        RunBatchFile(copy.wstring());

        EXPECT_FALSE(RegKeyExists(RegistryKey(entry)));
        EXPECT_FALSE(fs::exists(BundlePath(entry)));
        EXPECT_TRUE(fs::exists("C:\\Program Files\\Common Files\\VST3"));
    }
}

} // namespace
