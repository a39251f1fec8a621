#include "Util/FileWriter.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

bool WriteBytesToFile(const char* path, const void* bytes, std::int32_t length)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const std::size_t count = static_cast<std::size_t>(length);
    // Bytes still in the stream's buffer reach the file only when it is
    // flushed. Wine's C runtime returns 0 from fclose even when that flush
    // fails (a full disk), so flush here and ask the stream itself.
    const bool written = std::fwrite(bytes, 1, count, file) == count && std::fflush(file) == 0 && !std::ferror(file);
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written)
        errno = writeError; // keep the cause of the failed write, not of the close
    return written && closed;
}

void ThrowWriteError(const std::filesystem::path& path)
{
    const int cause = errno != 0 ? errno : EIO;
    throw std::filesystem::filesystem_error("cannot write the file", path,
                                            std::error_code(cause, std::generic_category()));
}
