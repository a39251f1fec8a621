#pragma once

#include <cstdint>
#include <filesystem>

// Writes `length` bytes from `bytes` into the file at `path` with a single
// fwrite. The file is created, or emptied first when it exists, and opened in
// binary mode, so line feeds stay single bytes.
//
// Returns true only when the file was opened, every byte reached it (the
// stream is flushed and its error state checked before the close) and the
// file was closed cleanly. It throws nothing; errno tells why it failed,
// e.g. ENOSPC for a full disk.
bool WriteBytesToFile(const char* path, const void* bytes, std::int32_t length);

// Raises the standard file-system error for a failed write of `path`, with
// the cause that errno holds (EIO when it holds none).
[[noreturn]] void ThrowWriteError(const std::filesystem::path& path);
