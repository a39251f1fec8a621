#include "Util/FileWriter.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / (std::string("tessavin-writer-") + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_F(FileWriterTest, WritesExactlyTheGivenBytes)
{
    // Line feeds, carriage returns and zero bytes pass unchanged.
    const std::string cases[] = {"", "x", "line\nline\n", std::string("a\0b\r\nc\x1a\xff", 8),
                                 std::string(1 << 20, '\n')};
    for (const std::string& bytes : cases)
    {
        const fs::path path = m_dir / "out.bin";
        ASSERT_TRUE(WriteBytesToFile(path.string().c_str(), bytes.data(), static_cast<std::int32_t>(bytes.size())));
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }
}

TEST_F(FileWriterTest, ALongerFileIsEmptiedFirst)
{
    const fs::path path = m_dir / "old.txt";
    std::ofstream(path, std::ios::binary) << std::string(5000, 'o');
    ASSERT_TRUE(WriteBytesToFile(path.string().c_str(), "new", 3));
    EXPECT_EQ(ReadFileBytes(path), "new");
}

TEST_F(FileWriterTest, OnlyThePrefixOfTheLengthIsWritten)
{
    const char bytes[] = "0123456789";
    const fs::path path = m_dir / "part.txt";
    ASSERT_TRUE(WriteBytesToFile(path.string().c_str(), bytes, 4));
    EXPECT_EQ(ReadFileBytes(path), "0123");
}

TEST_F(FileWriterTest, FailuresAreReportedAndCreateNothing)
{
    fs::create_directories(m_dir / "a-folder");
    const fs::path cases[] = {
        m_dir / "missing" / "file.bin", // folder does not exist
        m_dir / "a-folder",             // the path names a folder
    };
    for (const fs::path& path : cases)
    {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(WriteBytesToFile(path.string().c_str(), "data", 4));
    }
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
    EXPECT_TRUE(fs::is_directory(m_dir / "a-folder"));
    EXPECT_TRUE(fs::is_empty(m_dir / "a-folder"));
}

#ifdef _WIN32
TEST_F(FileWriterTest, WidePathOutsideTheAnsiCodePage)
{
    const fs::path path = m_dir / L"\u0416\u4e2d\u00e9.bat";
    ASSERT_TRUE(WriteBytesToFile(path.wstring().c_str(), "REM ok", 6));
    EXPECT_EQ(ReadFileBytes(path), "REM ok");
}
#endif

} // namespace
