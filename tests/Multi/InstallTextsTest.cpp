/*
 * Checks the texts built from a catalogue entry for installing it. The installed bundle, uninstall
 * script and registry key paths are checked, and the uninstall script and registry command word
 * for word for entry 0. Every entry is then checked by shape and length. The length formulas tie
 * each text to how many times the registry and bundle names appear in it, so a change to the fixed
 * wording shows up for every entry.
 */
#include "Multi/Catalogue.h"
#include "Multi/InstallTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Overlapping matches count too: the next search starts one past the last match, so "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

TEST(InstallTexts, Entry0NamesAsInstalled)
{
    const CatalogueEntry& entry = kCatalogue[0];
    // The bundle folder is the bundle name plus .vst3 under the common VST3 folder; the uninstall
    // script sits inside it.
    EXPECT_EQ(BundlePath(entry), "C:\\Program Files\\Common Files\\VST3\\Quarnel 2.vst3");
    EXPECT_EQ(UninstallScriptPath(entry), "C:\\Program Files\\Common Files\\VST3\\Quarnel 2.vst3\\uninstall.bat");
    EXPECT_EQ(RegistryKey(entry),
              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessavin Quarnel 2");
}

TEST(InstallTexts, Entry0UninstallScriptVerbatim)
{
    const std::string expected =
        "REG DELETE \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessavin Quarnel 2\" /f\n"
        "@RD /S /Q \"C:\\Program Files\\Common Files\\VST3\\Quarnel 2.vst3\"";
    // Guards the expected literal itself, so an edit to it is caught before the comparison.
    ASSERT_EQ(expected.size(), 167u);
    EXPECT_EQ(UninstallScript(kCatalogue[0]), expected);
}

TEST(InstallTexts, Entry0RegistrationCommandVerbatim)
{
    const std::string expected =
        " REG ADD \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessavin Quarnel 2\""
        " /t REG_SZ /v DisplayName /d \"Tessavin Quarnel 2\" /f"
        " & REG ADD \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessavin Quarnel 2\""
        " /t REG_SZ /v  InstallLocation /d \"C:\\Program Files\\Common Files\\VST3\\Quarnel 2.vst3\" /f"
        " & REG ADD \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessavin Quarnel 2\""
        " /t REG_SZ /v  UninstallString /d \"\\\"C:\\Program Files\\Common Files\\VST3\\Quarnel 2.vst3\\uninstall.bat\\\"\" /f"
        " & REG ADD \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessavin Quarnel 2\""
        " /t REG_SZ /v  Publisher /d \"Tessavin\" /f";
    // 585 + 5 × 18 + 2 × 9 = 693, the formula the shape test applies to every entry.
    ASSERT_EQ(expected.size(), 693u);
    EXPECT_EQ(RegistrationCommand(kCatalogue[0]), expected);
}

TEST(InstallTexts, UninstallScriptShapeForEveryEntry)
{
    for (const CatalogueEntry& entry : kCatalogue)
    {
        SCOPED_TRACE(entry.bundleName);
        const std::string script = UninstallScript(entry);
        // 140 fixed characters plus the registry name and the bundle name once each: for entry 0,
        // 140 + 18 + 9 = 167, as in the word-for-word test.
        EXPECT_EQ(script.size(), 140 + std::strlen(entry.registryName) + std::strlen(entry.bundleName));
        // Exactly one LF between the two commands and no CR.
        EXPECT_EQ(Count(script, "\n"), 1u);
        EXPECT_EQ(Count(script, "\r"), 0u);
        // Ends in the closing quote, with no newline after it.
        EXPECT_EQ(script.back(), '"');
        EXPECT_EQ(script.substr(0, 12), "REG DELETE \"");
        EXPECT_NE(script.find("\n@RD /S /Q \"" + BundlePath(entry) + "\""), std::string::npos);
    }
}

TEST(InstallTexts, RegistrationCommandShapeForEveryEntry)
{
    for (const CatalogueEntry& entry : kCatalogue)
    {
        SCOPED_TRACE(entry.bundleName);
        const std::string line = RegistrationCommand(entry);
        // The quoted key, as each REG ADD names it.
        const std::string key = "\"" + RegistryKey(entry) + "\"";
        EXPECT_EQ(line.substr(0, 9), " REG ADD ");
        // Four REG ADD commands on one line, joined by three " & ".
        EXPECT_EQ(Count(line, " & "), 3u);
        EXPECT_EQ(Count(line, "\n") + Count(line, "\r"), 0u);
        EXPECT_EQ(Count(line, "REG ADD " + key + " /t REG_SZ /v"), 4u);
        EXPECT_EQ(Count(line, "/v DisplayName /d \"" + std::string(entry.registryName) + "\" /f"), 1u);
        EXPECT_EQ(Count(line, "/v  InstallLocation /d \"" + BundlePath(entry) + "\" /f"), 1u);
        EXPECT_EQ(Count(line, "/v  UninstallString /d \"\\\"" + UninstallScriptPath(entry) + "\\\"\" /f"), 1u);
        EXPECT_EQ(Count(line, "/v  Publisher /d \"Tessavin\" /f"), 1u);
        // Two spaces follow /v before the last three value names only; DisplayName has one.
        EXPECT_EQ(Count(line, "/v  "), 3u);
        // The key and DisplayName carry the registry name five times, the
        // install location and the uninstall string the bundle name twice.
        EXPECT_EQ(line.size(), 585 + 5 * std::strlen(entry.registryName) + 2 * std::strlen(entry.bundleName));
    }
}

} // namespace
