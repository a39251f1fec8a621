// The real installer program, started in this prefix as a user or an admin's
// script would start it, and what it leaves on drive C: and in the registry.
#include "Multi/Catalogue.h"
#include "Multi/InstallTexts.h"
#include "Util/ElevatedCommand.h"

#include "BatchFileAttacker.h"
#include "InstallerRun.h"
#include "TestFiles.h"
#include "WineSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const DWORD kEndedInInit = static_cast<DWORD>(-1);
const fs::path kVst3Folder = L"C:\\Program Files\\Common Files\\VST3";
const int kInstallOrder[kCatalogueSize] = {0, 4, 9, 8, 7, 5, 6, 1, 2, 3};

// Command-line arguments as a trace message (they are plain ASCII).
std::string Narrow(const wchar_t* text)
{
    return std::string(text, text + wcslen(text));
}

std::string Payload(const CatalogueEntry& entry, const char* extension)
{
    return ReadFileBytes(std::string(TEST_PAYLOAD_DIR) + "/" + entry.bundleName + extension);
}

fs::path LibraryPath(const CatalogueEntry& entry)
{
    return fs::path(BundlePath(entry)) / "Contents" / "x86_64-win" / (std::string(entry.bundleName) + ".vst3");
}

fs::path EditorPath(const CatalogueEntry& entry)
{
    return fs::path(BundlePath(entry)) / "Contents" / "Resources" / "editor.uidesc";
}

// No bundles, no registry entries, no batch files: a machine before setup.
void CleanMachine()
{
    fs::remove_all(kVst3Folder);
    const std::wstring uninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    for (const CatalogueEntry& entry : kCatalogue)
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (uninstallKey + Widen(entry.registryName)).c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TessavinAttacker");
    for (const fs::directory_entry& file : fs::directory_iterator(fs::temp_directory_path()))
        if (file.path().filename().wstring().rfind(L"temp_tessavin_", 0) == 0)
            fs::remove(file.path());
}

// The registry keys of the entries that are there right now.
std::vector<std::string> RegisteredNow()
{
    std::vector<std::string> keys;
    for (const CatalogueEntry& entry : kCatalogue)
        if (RegKeyExists(RegistryKey(entry)))
            keys.push_back(entry.registryName);
    return keys;
}

std::vector<std::string> AllRegistryNames()
{
    std::vector<std::string> names;
    for (const CatalogueEntry& entry : kCatalogue)
        names.push_back(entry.registryName);
    return names;
}

bool NothingWritten()
{
    return !fs::exists(kVst3Folder) && !fs::exists(BatchFileName(0));
}

// Entry's bundle holds exactly the embedded files and its uninstall script.
void ExpectBundleInstalled(const CatalogueEntry& entry)
{
    SCOPED_TRACE(entry.bundleName);
    EXPECT_TRUE(ReadFileBytes(LibraryPath(entry)) == Payload(entry, ".vst3"));
    EXPECT_TRUE(ReadFileBytes(EditorPath(entry)) == Payload(entry, ".uidesc"));
    EXPECT_EQ(ReadFileBytes(UninstallScriptPath(entry)), UninstallScript(entry));
}

void ExpectRegistered(const CatalogueEntry& entry)
{
    SCOPED_TRACE(entry.registryName);
    const std::map<std::string, std::string> expected = {
        {"DisplayName", entry.registryName},
        {"InstallLocation", BundlePath(entry)},
        {"UninstallString", "\"" + UninstallScriptPath(entry) + "\""},
        {"Publisher", "Tessavin"},
    };
    // The batch file runs on its own: wait for its values to land.
    std::map<std::string, std::string> values;
    WaitUntil([&] { return (values = RegQueryValues(RegistryKey(entry))) == expected; }, 60s);
    EXPECT_EQ(values, expected);
}

// Batch files 0, 1, ... register these entries, and there is no next one.
void ExpectBatchFilesFor(const std::vector<int>& entries)
{
    for (std::size_t n = 0; n < entries.size(); ++n)
        EXPECT_EQ(ReadFileBytes(BatchFileName(int(n))), RegistrationCommand(kCatalogue[entries[n]]))
            << "batch file " << n;
    EXPECT_FALSE(fs::exists(BatchFileName(int(entries.size()))));
}

TEST(InstallerRun, SilentSwitchInstallsAllTenWithoutAWindow)
{
    for (const wchar_t* switchText : {L"-s", L"--silent"})
    {
        SCOPED_TRACE(Narrow(switchText));
        CleanMachine();
        RunOptions options;
        options.arguments = switchText;
        // The program ends no earlier than its batch files: an admin's script
        // that goes on after it finds every entry in the list.
        std::vector<std::string> registeredAtExit;
        options.whenEnded = [&] { registeredAtExit = RegisteredNow(); };
        const InstallerRun run = RunInstaller(options);

        EXPECT_EQ(registeredAtExit, AllRegistryNames());
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_TRUE(run.dialogTexts.empty());
        EXPECT_TRUE(run.windowTitles.empty());
        EXPECT_TRUE(run.otherCopies.empty());
        for (const CatalogueEntry& entry : kCatalogue)
            ExpectBundleInstalled(entry);
        ExpectBatchFilesFor({std::begin(kInstallOrder), std::end(kInstallOrder)});
        for (const CatalogueEntry& entry : kCatalogue)
            ExpectRegistered(entry);
    }
}

// Another program of the user races a silent run for its batch files, each
// attack several times. Its own line never runs. Where it did not hold the
// names first, the installation is complete when the program ends; where it
// holds them so that they cannot be replaced, the program stops at the first
// one, names it, and starts nothing.
TEST(InstallerRun, BatchFilesCannotBeSwappedByAnotherProgram)
{
    struct Case
    {
        const char* name;
        Attack attack;
        DWORD delayMs;
        int tries;
        bool holdsTheNames;
    };
    const Case cases[] = {
        {"rename and replace at once", Attack::RenameAndReplace, 0, 3, false},
        {"rename and replace after 50 ms", Attack::RenameAndReplace, 50, 3, false},
        {"append a line after the start", Attack::AppendAfterStart, 0, 3, false},
        {"link to another's file", Attack::LinkToFile, 0, 2, false},
        {"link to no file", Attack::LinkToNothing, 0, 2, false},
        {"hold with full sharing, then overwrite", Attack::HoldAndOverwrite, 0, 2, true},
    };
    std::vector<std::size_t> lengths;
    for (int index : kInstallOrder)
        lengths.push_back(RegistrationCommand(kCatalogue[index]).size());

    for (const Case& c : cases)
    {
        for (int attempt = 0; attempt < c.tries; ++attempt)
        {
            SCOPED_TRACE(std::string(c.name) + ", try " + std::to_string(attempt + 1));
            CleanMachine();
            BatchFileAttacker attacker(c.attack, c.delayMs, lengths);
            ASSERT_TRUE(attacker.Prepared());
            RunOptions options;
            options.arguments = L"-s";
            std::vector<std::string> registeredAtExit;
            options.whenEnded = [&] { registeredAtExit = RegisteredNow(); };
            attacker.Start();
            const InstallerRun run = RunInstaller(options);
            attacker.Stop();

            if (c.holdsTheNames)
            {
                EXPECT_EQ(run.exitCode, kEndedInInit);
                ASSERT_EQ(run.dialogTexts.size(), 1u);
                EXPECT_NE(run.dialogTexts[0].find(L"temp_tessavin_0.bat"), std::wstring::npos)
                    << run.dialogTexts[0].c_str();
                Sleep(3000); // a batch file started all the same would have run by now
                EXPECT_TRUE(RegisteredNow().empty());
            }
            else
            {
                EXPECT_EQ(run.exitCode, 0u);
                EXPECT_TRUE(run.dialogTexts.empty());
                EXPECT_EQ(registeredAtExit, AllRegistryNames());
                Sleep(3000); // the attacker's line, had it been run, would have landed by now
            }
            EXPECT_FALSE(RegKeyExists(BatchFileAttacker::kKey));
            EXPECT_TRUE(attacker.LinkTargetsUntouched());
        }
    }
}

TEST(InstallerRun, BadCommandLinesAreRefusedBeforeAnythingElse)
{
    struct Case
    {
        const wchar_t* arguments;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"/s", L"Unexpected parameter '/s'"},
        {L"-h", L"Unknown option 'h'"},
        {L"--help", L"Unknown long option 'help'"},
        {L"--verbose", L"Unknown long option 'verbose'"},
        {L"-x", L"Unknown option 'x'"},
        {L"-S", L"Unknown option 'S'"},
        {L"setup.txt", L"Unexpected parameter 'setup.txt'"},
        {L"-s extra", L"Unexpected parameter 'extra'"},
        {L"--silent=yes", L"silent"},
        {L"-s -x", L"Unknown option 'x'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(c.arguments));
        CleanMachine();
        RunOptions options;
        options.arguments = c.arguments;
        const InstallerRun run = RunInstaller(options);

        EXPECT_EQ(run.exitCode, kEndedInInit);
        ASSERT_EQ(run.dialogTexts.size(), 2u);
        EXPECT_NE(run.dialogTexts[0].find(c.message), std::wstring::npos);
        EXPECT_NE(run.dialogTexts[1].find(L"disables the GUI"), std::wstring::npos); // the usage text
        EXPECT_TRUE(run.windowTitles.empty());
        EXPECT_TRUE(run.otherCopies.empty()); // no relaunch, no elevation prompt
        EXPECT_TRUE(NothingWritten());
    }
}

TEST(InstallerRun, ElevatedStartShowsTheWizardAndItsCloseBoxEndsIt)
{
    CleanMachine();
    RunOptions options;
    options.driveWizard = [](HWND wizard) {
        // What the title bar's close box sends.
        PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    };
    const InstallerRun run = RunInstaller(options);

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.windowTitles, std::vector<std::wstring>{L"Tessavin Installation Wizard Installation Wizard"});
    EXPECT_TRUE(run.dialogTexts.empty());
    EXPECT_TRUE(NothingWritten());
}

// Started without administrator rights, the program starts itself again
// through the shell's "runas" verb, without arguments, and ends. Wine's
// "runas" does not raise the rights, so the new copy still lacks them: it
// sees that its own program started it and stops instead of relaunching.
TEST(InstallerRun, NotElevatedRelaunchesOnceWithoutArguments)
{
    for (const wchar_t* arguments : {L"", L"-s"})
    {
        SCOPED_TRACE(Narrow(arguments));
        CleanMachine();
        RunOptions options;
        options.arguments = arguments;
        options.limitedToken = true;
        const InstallerRun run = RunInstaller(options);

        EXPECT_EQ(run.exitCode, kEndedInInit);
        ASSERT_EQ(run.otherCopies.size(), 1u);
        const InstallerCopy& copy = run.otherCopies[0];
        EXPECT_EQ(copy.parentPid, run.pid);
        EXPECT_EQ(copy.exitCode, kEndedInInit);
        std::wstring rest = copy.commandLine;
        for (const std::wstring& program : {L"\"" + InstallerPath() + L"\"", InstallerPath()})
            if (rest.size() >= program.size() &&
                CompareStringOrdinal(rest.c_str(), int(program.size()), program.c_str(), -1, TRUE) == CSTR_EQUAL)
                rest.erase(0, program.size());
        EXPECT_EQ(rest.find_first_not_of(L' '), std::wstring::npos) << "arguments passed on: " << rest.c_str();
        EXPECT_TRUE(run.dialogTexts.empty());
        EXPECT_TRUE(run.windowTitles.empty());
        EXPECT_TRUE(NothingWritten());
    }
}

TEST(InstallerRun, SilentInstallStopsAtABundleThatCannotBeRemoved)
{
    CleanMachine();
    const CatalogueEntry& third = kCatalogue[kInstallOrder[2]];
    const CatalogueEntry& last = kCatalogue[kInstallOrder[9]];
    HeldFile held(fs::path(BundlePath(third)) / "Contents" / "x86_64-win" / "old.dll");
    ASSERT_TRUE(held.Held());
    const fs::path untouched = fs::path(BundlePath(last)) / "old-preset.txt";
    fs::create_directories(untouched.parent_path());
    std::ofstream(untouched) << "keep";

    RunOptions options;
    options.arguments = L"-s";
    const InstallerRun run = RunInstaller(options);

    EXPECT_EQ(run.exitCode, kEndedInInit);
    ASSERT_EQ(run.dialogTexts.size(), 1u);
    EXPECT_NE(run.dialogTexts[0].find(L"Unhandled"), std::wstring::npos) << run.dialogTexts[0].c_str();
    EXPECT_NE(run.dialogTexts[0].find(Widen(third.bundleName)), std::wstring::npos) << run.dialogTexts[0].c_str();
    EXPECT_TRUE(run.windowTitles.empty());

    // The two before it are complete, it has no script, the rest untouched.
    ExpectBundleInstalled(kCatalogue[kInstallOrder[0]]);
    ExpectBundleInstalled(kCatalogue[kInstallOrder[1]]);
    ExpectBatchFilesFor({kInstallOrder[0], kInstallOrder[1]});
    EXPECT_FALSE(fs::exists(UninstallScriptPath(third)));
    EXPECT_EQ(ReadFileBytes(untouched), "keep");
    EXPECT_FALSE(fs::exists(fs::path(BundlePath(last)) / "Contents"));
    EXPECT_FALSE(fs::exists(BundlePath(kCatalogue[kInstallOrder[3]])));
}

// The VST3 folder on a disk that fills up: its file system holds the first
// plug-in's library and editor.uidesc and not one page more. The few bytes of
// that plug-in's uninstall.bat wait in the C runtime's buffer and fail only
// when they are flushed. The ctest entry InstallerRunOnAFullDisk runs this
// through tests/wine/full-vst3-folder.sh, which puts a tmpfs of that size on
// the folder.
TEST(InstallerRunOnAFullDisk, SilentInstallStopsBeforeRegisteringAPlugInWithoutItsScript)
{
    const CatalogueEntry& first = kCatalogue[kInstallOrder[0]];
    const CatalogueEntry& second = kCatalogue[kInstallOrder[1]];
    const auto pages = [](std::uint64_t bytes) { return (bytes + 4095) / 4096 * 4096; };
    ULARGE_INTEGER available{}, total{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(kVst3Folder.c_str(), &available, &total, nullptr));
    ASSERT_EQ(total.QuadPart, pages(*first.library.length) + pages(*first.editor.length))
        << "the VST3 folder is not on the file system that full-vst3-folder.sh makes";
    ASSERT_EQ(available.QuadPart, total.QuadPart);
    // An earlier bundle of the second plug-in; an empty file takes no room.
    const fs::path untouched = fs::path(BundlePath(second)) / "old-preset.txt";
    fs::create_directories(untouched.parent_path());
    std::ofstream{untouched};

    RunOptions options;
    options.arguments = L"-s";
    const InstallerRun run = RunInstaller(options);

    EXPECT_EQ(run.exitCode, kEndedInInit);
    ASSERT_EQ(run.dialogTexts.size(), 1u);
    const std::wstring& box = run.dialogTexts[0];
    EXPECT_NE(box.find(L"Unhandled"), std::wstring::npos) << box.c_str();
    EXPECT_NE(box.find(Widen(UninstallScriptPath(first))), std::wstring::npos) << box.c_str();
    EXPECT_NE(box.find(L"No space left on device"), std::wstring::npos) << box.c_str();
    EXPECT_TRUE(run.windowTitles.empty());

    // Library and editor.uidesc are complete; the script was made, but none
    // of its bytes reached it.
    EXPECT_TRUE(ReadFileBytes(LibraryPath(first)) == Payload(first, ".vst3"));
    EXPECT_TRUE(ReadFileBytes(EditorPath(first)) == Payload(first, ".uidesc"));
    EXPECT_EQ(ReadFileBytes(UninstallScriptPath(first)), "");
    // No registration was started for it: no batch file, and no entry shows
    // up in the time a started one takes.
    ExpectBatchFilesFor({});
    EXPECT_FALSE(WaitUntil([&] { return !RegQueryValues(RegistryKey(first)).empty(); }, 5s));
    // The plug-ins after it are untouched.
    EXPECT_TRUE(fs::exists(untouched));
    EXPECT_FALSE(fs::exists(fs::path(BundlePath(second)) / "Contents"));
    for (int n = 2; n < kCatalogueSize; ++n)
        EXPECT_FALSE(fs::exists(BundlePath(kCatalogue[kInstallOrder[n]]))) << kCatalogue[kInstallOrder[n]].bundleName;
}

// Through the wizard: the error box lets the user go on, the confirmation
// page stays, and "Install" works once the cause is gone.
TEST(InstallerRun, WizardInstallErrorKeepsTheConfirmationPage)
{
    CleanMachine();
    const CatalogueEntry& first = kCatalogue[kInstallOrder[0]];
    HeldFile held(fs::path(BundlePath(first)) / "old.dll");
    ASSERT_TRUE(held.Held());

    // Each step waits until its page is complete on screen, then clicks.
    int step = 0;
    bool errorAnswered = false;
    bool stayedOnPage3 = false;
    RunOptions options;
    options.answerDialog = [&](const std::wstring& text) {
        errorAnswered = text.find(L"unhandled exception") != std::wstring::npos;
        return errorAnswered ? IDIGNORE : IDOK;
    };
    options.driveWizard = [&](HWND wizard) {
        HWND agree = FindControl(wizard, L"I agree.");
        HWND next = FindControl(wizard, L"Next");
        HWND toggle = FindControl(wizard, L"Toggle select all");
        HWND install = FindControl(wizard, L"Install");
        HWND close = FindControl(wizard, L"Close");
        if (step == 0 && agree && next)
        {
            SendMessageW(agree, BM_CLICK, 0, 0);
            Click(next);
            ++step;
        }
        else if (step == 1 && toggle && next)
        {
            Click(next);
            ++step;
        }
        else if (step == 2 && install)
        {
            Click(install);
            ++step;
        }
        else if (step == 3 && errorAnswered)
        {
            Sleep(500); // the box has gone; the handler has returned
            install = FindControl(wizard, L"Install");
            stayedOnPage3 = install && FindControl(wizard, L"Back") && FindControl(wizard, L"Confirm installation.");
            held.Release();
            Click(install);
            ++step;
        }
        else if (step == 4 && close)
        {
            Click(close);
            ++step;
        }
        return step == 5;
    };
    std::vector<std::string> registeredAtExit;
    options.whenEnded = [&] { registeredAtExit = RegisteredNow(); };
    const InstallerRun run = RunInstaller(options);

    EXPECT_EQ(step, 5);
    EXPECT_EQ(registeredAtExit, AllRegistryNames());
    EXPECT_TRUE(stayedOnPage3);
    ASSERT_EQ(run.dialogTexts.size(), 1u);
    EXPECT_NE(run.dialogTexts[0].find(L"unhandled exception"), std::wstring::npos);
    EXPECT_EQ(run.exitCode, 0u);
    for (const CatalogueEntry& entry : kCatalogue)
        ExpectBundleInstalled(entry);
    ExpectBatchFilesFor({std::begin(kInstallOrder), std::end(kInstallOrder)});
}

} // namespace
