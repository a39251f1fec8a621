/*
 * Answers whether the process runs elevated, tells a relaunched copy from a first start, and
 * starts an elevated copy through the shell. A copy counts as relaunched when its parent process
 * runs the same image path, so StartElevated keeps the parent alive until the child is ready to
 * look that parent up.
 */
#include "App/Elevation.h"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>

namespace {

// How long the relaunching copy waits for the new one to come up.
const DWORD kRelaunchSettleMs = 15000;

std::wstring ImagePathOf(HANDLE process)
{
    // 32768 wide characters is the longest extended path; on success size comes back as the
    // written length without the NUL.
    wchar_t path[32768];
    DWORD size = sizeof(path) / sizeof(path[0]);
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return std::wstring();
    return std::wstring(path, size);
}

DWORD ParentProcessId()
{
    const DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    // Walks the snapshot until it reaches this process's entry; 0 is returned if no entry matches.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    {
        if (entry.th32ProcessID == self)
        {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return parent;
}

} // namespace

bool IsProcessElevated()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD length = sizeof(elevation);
    const bool queried = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &length) != 0;
    CloseHandle(token);
    return queried && elevation.TokenIsElevated != 0;
}

bool IsRelaunchedCopy()
{
    const DWORD parentId = ParentProcessId();
    if (parentId == 0)
        return false;
    HANDLE parent = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId);
    if (parent == nullptr)
        return false;
    const std::wstring parentPath = ImagePathOf(parent);
    CloseHandle(parent);
    const std::wstring ownPath = ImagePathOf(GetCurrentProcess());
    // Ordinal, case-insensitive comparison of the full image paths; an empty own path never counts
    // as a match.
    return !ownPath.empty() && CompareStringOrdinal(parentPath.c_str(), -1, ownPath.c_str(), -1, TRUE) == CSTR_EQUAL;
}

void StartElevated(const wxString& path)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"runas";
    info.lpFile = path.wc_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info) && info.hProcess != nullptr)
    {
        // Returns once the new copy waits for input, or after at most 15 seconds.
        WaitForInputIdle(info.hProcess, kRelaunchSettleMs);
        CloseHandle(info.hProcess);
    }
}
