#include "Util/FileWriter.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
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

// A file that can never be written: a link to the host's /dev/full, where
// every write fails with ENOSPC, as on a disk that has filled up. Under Wine
// it is C:\full-disk.bin, made before the program starts by
// tests/wine/dev-full-link.sh; on the host the test makes it.
fs::path LinkToDevFull(const fs::path& dir)
{
#ifdef _WIN32
    (void)dir;
    return "C:\\full-disk.bin";
#else
    fs::create_symlink("/dev/full", dir / "full-disk.bin");
    return dir / "full-disk.bin";
#endif
}

TEST_F(FileWriterTest, AFullDiskIsReportedWithItsCause)
{
    const fs::path path = LinkToDevFull(m_dir);
    // Wine gives no file attributes for a device, so fs::exists says false;
    // opening it tells that it is there.
    ASSERT_TRUE(std::ifstream(path).is_open()) << path.string() << " should be a link to /dev/full";
    struct Case
    {
        const char* what;
        std::int32_t length;
    };
    const Case cases[] = {
        {"170 bytes, held in the stream's buffer until it is flushed", 170},
        {"6 MiB, more than the buffer holds", 6 << 20},
    };
    const std::string bytes(6 << 20, 'x');
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        errno = 0;
        EXPECT_FALSE(WriteBytesToFile(path.string().c_str(), bytes.data(), c.length));
        EXPECT_EQ(errno, ENOSPC);
    }
}

} // namespace
