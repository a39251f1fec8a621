#include "Util/ElevatedCommand.h"

#include "TestFiles.h"
#include "WineSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char kTestKey[] = "HKEY_CURRENT_USER\\Software\\TessavinRunnerTest";

std::string RegAddMarker(const std::string& value)
{
    return std::string("REG ADD \"") + kTestKey + "\" /v " + value + " /t REG_SZ /d ran /f";
}

bool MarkerSet(const std::string& value)
{
    return RegQueryValues(kTestKey).count(value) == 1;
}

// The number that the runner will give its next batch file: run a no-op and
// find the file it wrote.
int NextBatchNumber()
{
    const std::string probe = "REM probe " + std::to_string(GetTickCount64());
    RunElevatedCommand(probe.c_str());
    for (int n = 0; n < 1000; ++n)
        if (ReadFileBytes(BatchFileName(n)) == probe)
            return n + 1;
    ADD_FAILURE() << "the probe's batch file was not found";
    return -1;
}

class TemporaryFolder
{
public:
    explicit TemporaryFolder(const fs::path& folder)
    {
        fs::create_directories(folder);
        SetEnvironmentVariableW(L"TMP", folder.wstring().c_str());
        SetEnvironmentVariableW(L"TEMP", folder.wstring().c_str());
    }
    ~TemporaryFolder()
    {
        SetEnvironmentVariableW(L"TMP", m_tmp.c_str());
        SetEnvironmentVariableW(L"TEMP", m_temp.c_str());
    }

private:
    static std::wstring Get(const wchar_t* name)
    {
        wchar_t value[MAX_PATH] = L"";
        GetEnvironmentVariableW(name, value, MAX_PATH);
        return value;
    }
    std::wstring m_tmp = Get(L"TMP");
    std::wstring m_temp = Get(L"TEMP");
};

// Runs first, while the counter is still at 0.
TEST(ElevatedCommand, NumbersFromZeroAndWritesTheLineAsItIs)
{
    const std::wstring folder = fs::temp_directory_path().wstring();
    ASSERT_EQ(folder.back(), L'\\');

    for (int n = 0; n < 12; ++n)
    {
        SCOPED_TRACE(n);
        // Number 10 gets an empty line: an empty file, started all the same.
        const std::string line = n == 10 ? "" : n == 11 ? RegAddMarker("Batch11") : "REM batch " + std::to_string(n);
        RunElevatedCommand(line.c_str());

        const std::wstring name = BatchFileName(n);
        EXPECT_EQ(name, folder + L"/temp_tessavin_" + std::to_wstring(n) + L".bat");
        EXPECT_TRUE(fs::is_regular_file(folder + L"temp_tessavin_" + std::to_wstring(n) + L".bat"));
        EXPECT_EQ(ReadFileBytes(name), line); // no terminator, no line break added
    }
    // The last one really ran, through the shell's "runas".
    EXPECT_TRUE(WaitUntil([] { return MarkerSet("Batch11"); }, 60s));
}

// What another program can leave under the next batch file's name so that
// it cannot be replaced.
enum class Blocker
{
    HeldSharingReadsOnly, // a leftover of an earlier run, open in a reader
    HeldSharingEverything, // created first and held open with full sharing
    Folder,
};

// The files in the temporary folder whose names start with `prefix`.
std::vector<std::wstring> TemporaryFilesStartingWith(const std::wstring& prefix)
{
    std::vector<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().wstring().rfind(prefix, 0) == 0)
            names.push_back(entry.path().filename().wstring());
    return names;
}

TEST(ElevatedCommand, NeverStartsABatchFileItCouldNotPutInPlace)
{
    for (Blocker blocker : {Blocker::HeldSharingReadsOnly, Blocker::HeldSharingEverything, Blocker::Folder})
    {
        SCOPED_TRACE(int(blocker));
        const int next = NextBatchNumber();
        const fs::path name = BatchFileName(next);
        const std::string staleLine = RegAddMarker("Stale");

        HANDLE held = INVALID_HANDLE_VALUE;
        if (blocker == Blocker::Folder)
        {
            fs::create_directory(name);
        }
        else
        {
            std::ofstream(name, std::ios::binary) << staleLine;
            const DWORD sharing = blocker == Blocker::HeldSharingReadsOnly
                                      ? FILE_SHARE_READ
                                      : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
            held = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }

        try
        {
            RunElevatedCommand("REM fresh");
            ADD_FAILURE() << "no error for a batch file that could not be put in place";
        }
        catch (const fs::filesystem_error& error)
        {
            EXPECT_EQ(error.path1().wstring(), name.wstring());
        }
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);

        // Nothing of ours is left beside it, and what stood there is as it was.
        EXPECT_EQ(TemporaryFilesStartingWith(name.filename().wstring()),
                  std::vector<std::wstring>{name.filename().wstring()});
        if (blocker != Blocker::Folder)
        {
            EXPECT_EQ(ReadFileBytes(name), staleLine);
        }
        // Had the stale file been started, its value would have landed by now.
        Sleep(3000);
        EXPECT_FALSE(MarkerSet("Stale"));
        fs::remove(name);

        // The number was not used up.
        RunElevatedCommand("REM written");
        EXPECT_EQ(ReadFileBytes(name), "REM written");
    }
}

// A link of the host's file system planted under the next name, pointing at
// a file elsewhere or at none: the batch file replaces the link and writes
// nothing through it.
TEST(ElevatedCommand, ReplacesALinkUnderItsNameWithoutFollowingIt)
{
    const fs::path victim = L"C:\\users\\Public\\victim.txt";
    const fs::path missing = L"C:\\users\\Public\\never-created.txt";
    for (const fs::path& target : {victim, missing})
    {
        SCOPED_TRACE(target.string());
        std::ofstream(victim, std::ios::binary) << "keep me";
        const int next = NextBatchNumber();
        const fs::path name = BatchFileName(next);
        ASSERT_TRUE(PlantLink(name, target));

        const std::string line = RegAddMarker("ThroughLink");
        RunElevatedCommand(line.c_str());
        WaitForElevatedCommands();

        EXPECT_EQ(ReadFileBytes(victim), "keep me");
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_EQ(ReadFileBytes(name), line);
        EXPECT_TRUE(MarkerSet("ThroughLink"));
        RegDeleteKeyValueA(HKEY_CURRENT_USER, "Software\\TessavinRunnerTest", "ThroughLink");
    }
}

// From the moment the runner returns until the command processor has ended,
// nobody can write, rename or delete the batch file; readers are let in.
// Waiting for the batch files lets go of them.
TEST(ElevatedCommand, GuardsTheBatchFileUntilItHasRun)
{
    const int next = NextBatchNumber();
    const std::wstring name = BatchFileName(next);
    const std::string line = "ping -n 4 127.0.0.1 >nul & " + RegAddMarker("Guarded");
    RunElevatedCommand(line.c_str());

    const DWORD everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE, everything, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    HANDLE appender = CreateFileW(name.c_str(), FILE_APPEND_DATA, everything, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(appender, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(MoveFileExW(name.c_str(), (name + L".moved").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(DeleteFileW(name.c_str()));
    HANDLE reader = CreateFileW(name.c_str(), GENERIC_READ, everything, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    EXPECT_FALSE(MarkerSet("Guarded")); // still pinging

    WaitForElevatedCommands();
    EXPECT_TRUE(MarkerSet("Guarded"));
    EXPECT_TRUE(MoveFileExW(name.c_str(), (name + L".moved").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadFileBytes(name + L".moved"), line);
    fs::remove(name + L".moved");
}

TEST(ElevatedCommand, WaitingForBatchFilesHasABound)
{
    const int next = NextBatchNumber();
    const std::wstring name = BatchFileName(next);
    RunElevatedCommand(("ping -n 30 127.0.0.1 >nul & " + RegAddMarker("Slow")).c_str());

    WaitForElevatedCommands(2000);
    // It gave up waiting: the batch file still runs and is no longer held.
    EXPECT_FALSE(MarkerSet("Slow"));
    EXPECT_TRUE(MoveFileExW(name.c_str(), (name + L".moved").c_str(), MOVEFILE_REPLACE_EXISTING));
    fs::remove(name + L".moved");
}

TEST(ElevatedCommand, MissingTemporaryFolderRaisesBeforeWritingAnything)
{
    const fs::path missing = L"C:\\users\\Public\\no-such-temp";
    const int next = NextBatchNumber();
    {
        TemporaryFolder temp(missing);
        fs::remove(missing);
        try
        {
            RunElevatedCommand("REM never");
            ADD_FAILURE() << "no error for a missing temporary folder";
        }
        catch (const fs::filesystem_error& error)
        {
            EXPECT_NE(std::string(error.what()).find("temp_directory_path"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(fs::exists(missing));
    }
    RunElevatedCommand("REM after");
    EXPECT_EQ(ReadFileBytes(BatchFileName(next)), "REM after");
}

TEST(ElevatedCommand, TemporaryFolderOutsideTheAnsiCodePage)
{
    const fs::path folder = L"C:\\users\\Public\\\u0422\u0435\u043c\u043f \u4e34\u65f6";
    TemporaryFolder temp(folder);
    const int next = NextBatchNumber();
    const std::string line = RegAddMarker("Unicode");
    RunElevatedCommand(line.c_str());
    EXPECT_EQ(ReadFileBytes(folder / (L"temp_tessavin_" + std::to_wstring(next) + L".bat")), line);
    EXPECT_TRUE(WaitUntil([] { return MarkerSet("Unicode"); }, 60s));
}

} // namespace
