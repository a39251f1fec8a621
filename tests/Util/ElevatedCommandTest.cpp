#include "Util/ElevatedCommand.h"

#include "TestFiles.h"
#include "WineSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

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

TEST(ElevatedCommand, NeverStartsABatchFileItCouldNotWrite)
{
    const int next = NextBatchNumber();
    const fs::path stale = BatchFileName(next);

    // A leftover of an earlier run under the next name, held open by another
    // program that lets others read it but not write it.
    const std::string staleLine = RegAddMarker("Stale");
    HeldFile holder(stale, staleLine);
    ASSERT_TRUE(holder.Held());
    try
    {
        RunElevatedCommand("REM fresh");
        ADD_FAILURE() << "no error for a batch file that could not be written";
    }
    catch (const fs::filesystem_error& error)
    {
        EXPECT_EQ(error.path1().wstring(), stale.wstring());
    }
    holder.Release();
    EXPECT_EQ(ReadFileBytes(stale), staleLine);
    // Had the stale file been started, its value would have landed by now.
    Sleep(3000);
    EXPECT_FALSE(MarkerSet("Stale"));
    fs::remove(stale);

    // A folder of that name: the same, and the number is still not used up.
    fs::create_directory(stale);
    EXPECT_THROW(RunElevatedCommand("REM fresh"), fs::filesystem_error);
    fs::remove(stale);

    RunElevatedCommand("REM written");
    EXPECT_EQ(ReadFileBytes(stale), "REM written");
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
