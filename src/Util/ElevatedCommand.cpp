#include "Util/ElevatedCommand.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Counts the start requests of this run; the next batch file's number.
int batchFileCounter = 0;

// A batch file that the command processor may still be running, with our
// read-only handle that keeps it as written until then.
struct RunningBatchFile
{
    HANDLE process;
    HANDLE guard;
};
std::vector<RunningBatchFile> runningBatchFiles;

// Renames the open file to `name`, replacing what stands there. A link under
// that name is replaced itself, not followed; a folder, or a file that
// another program has open, is not replaced.
bool MoveOver(HANDLE file, const std::wstring& name)
{
    const DWORD nameBytes = DWORD(name.size() * sizeof(wchar_t));
    const DWORD size = DWORD(sizeof(FILE_RENAME_INFO) + nameBytes);
    std::unique_ptr<char[]> buffer(new char[size]());
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.get());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, name.c_str(), nameBytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info, size) != 0;
}

void DeleteOnClose(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition));
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION b{};
    return GetFileInformationByHandle(file, &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool HoldsExactly(HANDLE file, const char* bytes, DWORD length)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart != length)
        return false;
    std::string content(length, '\0');
    DWORD read = 0;
    return ReadFile(file, content.data(), length, &read, nullptr) && read == length &&
           content.compare(0, length, bytes, length) == 0;
}

// One try at putting `length` bytes under `name`. Returns a handle that
// reads the file and lets nobody write, rename or delete it while it is open;
// or INVALID_HANDLE_VALUE, with the cause in `error`.
//
// The bytes go into a file made new under a name of our own beside it (never
// an existing file, never through a link), which is then moved over `name`:
// that replaces a leftover, or a link, without following it, and fails where
// another program holds the name open. Sharing rules allow no handle that
// lets nobody else delete the file while our writer, which had to rename it,
// is open; so there is a moment between the writer's close and the guard's
// open in which another program can take or change the file. The guard
// therefore checks that it holds the very file written, with exactly these
// bytes.
HANDLE TryPutInPlace(const std::wstring& name, const char* bytes, DWORD length, DWORD& error)
{
    const std::wstring staging = name + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
    HANDLE writer = CreateFileW(staging.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer == INVALID_HANDLE_VALUE)
    {
        error = GetLastError();
        return INVALID_HANDLE_VALUE;
    }
    DWORD written = 0;
    BY_HANDLE_FILE_INFORMATION identity{};
    SetLastError(ERROR_SUCCESS);
    const bool moved = WriteFile(writer, bytes, length, &written, nullptr) && written == length &&
                       GetFileInformationByHandle(writer, &identity) && MoveOver(writer, name);
    if (!moved)
    {
        error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
        DeleteOnClose(writer);
    }
    CloseHandle(writer);
    if (!moved)
        return INVALID_HANDLE_VALUE;

    // Read access only: the command processor opens the file whatever
    // sharing it asks for, as long as it lets others read.
    HANDLE guard = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (guard == INVALID_HANDLE_VALUE)
    {
        error = GetLastError();
        return INVALID_HANDLE_VALUE;
    }
    if (!SameFile(identity, guard) || !HoldsExactly(guard, bytes, length))
    {
        error = ERROR_FILE_INVALID;
        CloseHandle(guard);
        return INVALID_HANDLE_VALUE;
    }
    return guard;
}

// Puts the batch file in place and returns its guard. Another program that
// got in the way for a moment is outlasted by trying again; one that keeps
// the name from us ends the attempt with an error naming the file.
HANDLE PutGuardedBatchFile(const std::wstring& name, const char* bytes, DWORD length)
{
    const int kTries = 5;
    const DWORD kPauseMs = 100;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kTries; ++attempt)
    {
        if (attempt > 0)
            Sleep(kPauseMs);
        HANDLE guard = TryPutInPlace(name, bytes, length, error);
        if (guard != INVALID_HANDLE_VALUE)
            return guard;
    }
    throw std::filesystem::filesystem_error("cannot put the batch file in place", name,
                                            std::error_code(int(error), std::system_category()));
}

void Release(const RunningBatchFile& batch)
{
    CloseHandle(batch.process);
    CloseHandle(batch.guard);
}

void ReleaseEndedBatchFiles()
{
    std::vector<RunningBatchFile> stillRunning;
    for (const RunningBatchFile& batch : runningBatchFiles)
    {
        if (WaitForSingleObject(batch.process, 0) == WAIT_TIMEOUT)
            stillRunning.push_back(batch);
        else
            Release(batch);
    }
    runningBatchFiles.swap(stillRunning);
}

} // namespace

std::wstring BatchFileName(int number)
{
    // Plain concatenation, not path composition: the folder's trailing
    // backslash is followed directly by the slash.
    return std::filesystem::temp_directory_path().wstring() + L"/temp_tessavin_" +
           std::to_wstring(number) + L".bat";
}

void RunElevatedCommand(const char* commandLine)
{
    ReleaseEndedBatchFiles();

    const std::wstring name = BatchFileName(batchFileCounter);
    HANDLE guard = PutGuardedBatchFile(name, commandLine, DWORD(std::strlen(commandLine)));

    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = name.c_str();
    info.nShow = SW_HIDE;
    // The outcome is not looked at. The file stays guarded for as long as
    // the process that runs it lives; without a process there is nothing to
    // guard it for.
    if (ShellExecuteExW(&info) && info.hProcess != nullptr)
        runningBatchFiles.push_back({info.hProcess, guard});
    else
        CloseHandle(guard);
    ++batchFileCounter;
}

void WaitForElevatedCommands(unsigned long timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (const RunningBatchFile& batch : runningBatchFiles)
    {
        const ULONGLONG now = GetTickCount64();
        WaitForSingleObject(batch.process, now < deadline ? DWORD(deadline - now) : 0);
        Release(batch);
    }
    runningBatchFiles.clear();
}
