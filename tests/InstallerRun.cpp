/*
 * Starts the installer suspended inside a job object whose completion port reports every process
 * the job gains, then polls until all of them have ended or the timeout passes. Each turn of the
 * loop drains the port for new pids and holds a handle on each. It names them once the process
 * list shows their file name, and keeps those with the installer's own file name as copies,
 * reading their parent and command line. It then walks the top-level windows of the first process
 * and the copies to answer message boxes and hand the wizard to the caller. Everything seen is
 * gathered into the returned InstallerRun.
 */
#include "InstallerRun.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <map>

namespace {

// Compared exactly with each window's title in WatchWindows; a window with this title is the one
// passed to driveWizard.
const wchar_t kWizardTitle[] = L"Tessavin Installation Wizard Installation Wizard";

std::wstring WindowText(HWND window)
{
    // The buffer starts empty, so a failed read gives an empty string, which WatchWindows treats
    // as a window without a title; longer texts are cut to 4095 characters.
    wchar_t text[4096] = L"";
    GetWindowTextW(window, text, 4096);
    return text;
}

std::wstring ClassOf(HWND window)
{
    // Used to tell standard dialog boxes (class #32770) from other windows.
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

// Read from the process's own parameter block, as a debugger would.
std::wstring CommandLineOf(HANDLE process)
{
    // Needs a handle with PROCESS_QUERY_INFORMATION and PROCESS_VM_READ, as RunInstaller opens it;
    // each failing step returns "?", so a failed read is told apart from an empty command line.
    PROCESS_BASIC_INFORMATION basic{};
    ULONG size = 0;
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof(basic), &size) != 0)
        return L"?";
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    // Two reads: the PEB gives the address of the parameter block, and that block holds the
    // command line as a counted string whose buffer lies in the other process's memory.
    if (!ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof(peb), nullptr) ||
        !ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof(parameters), nullptr))
        return L"?";
    // Length counts bytes, not characters, and includes no terminator: 40 bytes give a string of
    // 20 wide characters, filled by the read below.
    std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (!ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length, nullptr))
        return L"?";
    return line;
}

// A process handle to launch with: our own elevated token's linked, limited
// token when asked for.
HANDLE LimitedToken()
{
    // If the token can't be opened it stays null, GetTokenInformation then fails and null is
    // returned; the caller owns and closes a returned handle.
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token);
    TOKEN_LINKED_TOKEN linked{};
    DWORD length = 0;
    // A token with no linked token makes this fail, and the caller then starts no process.
    const BOOL ok = GetTokenInformation(token, TokenLinkedToken, &linked, sizeof(linked), &length);
    CloseHandle(token);
    return ok ? linked.LinkedToken : nullptr;
}

// State carried across the turns of RunInstaller's polling loop and shared with WatchWindows.
struct Watch
{
    // The process the test started; its windows are watched along with those of the copies.
    DWORD firstPid = 0;
    std::map<DWORD, HANDLE> unnamed; // started, not yet known by name
    std::map<DWORD, HANDLE> copies;  // other installer processes, by pid
    std::vector<InstallerCopy> seen; // what was read of them while they ran
    // Boxes already read and answered: the posted answer may not have closed a box before the next
    // enumeration, and it must not be recorded or answered twice.
    std::vector<HWND> answered;
    // Set once driveWizard returns true, or at once when there is none; the wizard is then no
    // longer passed on.
    bool wizardDone = false;
};

// The system's process list entry of `pid` (file name and parent).
PROCESSENTRY32W ProcessEntry(DWORD pid)
{
    // Stays zeroed when the pid is not in the snapshot, so an empty szExeFile means the process is
    // not listed yet.
    PROCESSENTRY32W found{};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == pid)
            found = entry;
    CloseHandle(snapshot);
    return found;
}

void WatchWindows(Watch& watch, const RunOptions& options, InstallerRun& run)
{
    // Bundles the three references behind one pointer, so the callback, which captures nothing,
    // can reach them through the LPARAM.
    struct Context
    {
        Watch* watch;
        const RunOptions* options;
        InstallerRun* run;
    } context{&watch, &options, &run};

    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& c = *reinterpret_cast<Context*>(param);
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            // Only windows of the first process or of a recognised copy count; a process still
            // waiting in unnamed has its windows looked at on a later turn.
            if (pid != c.watch->firstPid && c.watch->copies.count(pid) == 0)
                return TRUE;
            if (!IsWindowVisible(window))
                return TRUE;
            for (HWND seen : c.watch->answered)
                if (seen == window)
                    return TRUE;
            if (ClassOf(window) == L"#32770")
            {
                // A message box: its text is the static control 0xFFFF.
                wchar_t text[8192] = L"";
                GetDlgItemTextW(window, 0xFFFF, text, 8192);
                c.run->dialogTexts.push_back(text);
                c.watch->answered.push_back(window);
                // Posted, so the enumeration does not wait on the box; the ID that answerDialog
                // returns (IDOK, IDABORT, ...) goes in as the command, as a press of that button
                // would send it.
                PostMessageW(window, WM_COMMAND, c.options->answerDialog(text), 0);
                return TRUE;
            }
            const std::wstring title = WindowText(window);
            if (title.empty())
                return TRUE;
            // Each title is recorded once, in the order it was first seen.
            bool known = false;
            for (const auto& t : c.run->windowTitles)
                known = known || t == title;
            if (!known)
                c.run->windowTitles.push_back(title);
            // With no driveWizard the wizard counts as done at once; otherwise the callback runs
            // on every turn until it returns true.
            if (title == kWizardTitle && !c.watch->wizardDone)
                c.watch->wizardDone = !c.options->driveWizard || c.options->driveWizard(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&context));
}

} // namespace

std::wstring InstallerPath()
{
    // INSTALLER_EXE is a narrow string from the build; slashes become backslashes and each byte
    // becomes one wide character.
    std::wstring path;
    for (char c : std::string(INSTALLER_EXE))
        path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

HWND FindControl(HWND window, const std::wstring& label)
{
    // The label goes in and the match comes out through this pair; it stays null when no visible
    // child has exactly that text.
    std::pair<const std::wstring*, HWND> search{&label, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<std::pair<const std::wstring*, HWND>*>(param);
            if (IsWindowVisible(child) && WindowText(child) == *s.first)
            {
                s.second = child;
                // FALSE stops at the first match; EnumChildWindows also walks grandchildren.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

void Click(HWND control)
{
    // Returns before the button acts; the click happens when the control's thread next reads its
    // queue.
    PostMessageW(control, BM_CLICK, 0, 0);
}

InstallerRun RunInstaller(const RunOptions& options)
{
    InstallerRun run;

    // Every process the installer starts lands in this job and is reported.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    // A port with no file attached, used only to receive the job's notifications.
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
    // Associated before any process joins, so every new-process message reaches the port.
    SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association, sizeof(association));

    // Quoted so that spaces in the path don't split the command line.
    std::wstring line = L"\"" + InstallerPath() + L"\"";
    if (!options.arguments.empty())
        line += L" " + options.arguments;
    // CreateProcessW may write into its command-line argument, so it gets a writable,
    // zero-terminated copy.
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    if (options.limitedToken)
    {
        HANDLE token = LimitedToken();
        started = token && CreateProcessAsUserW(token, nullptr, buffer.data(), nullptr, nullptr, FALSE,
                                                CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
        if (token)
            CloseHandle(token);
    }
    else
    {
        started = CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                                 &startup, &process);
    }
    // On a failed start the run comes back with pid 0 and exit code STILL_ACTIVE.
    if (!started)
        return run;
    // The process was created suspended so that it is in the job before it runs any code; every
    // process it starts then lands in the job as well.
    AssignProcessToJobObject(job, process.hProcess);
    run.pid = process.dwProcessId;
    ResumeThread(process.hThread);

    Watch watch;
    watch.firstPid = process.dwProcessId;
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    // The installer's file name alone, as C:\a\b.exe gives b.exe; it is compared without regard to
    // case against each new process's name.
    const std::wstring ownName = InstallerPath().substr(InstallerPath().find_last_of(L'\\') + 1);
    // max() stands for "the first process has not been seen to end yet".
    auto firstEnded = std::chrono::steady_clock::time_point::max();
    for (;;)
    {
        // New processes in the job: keep a handle on every installer copy.
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED data = nullptr;
        // Waiting on the port, not sleeping, catches even a short-lived copy.
        while (GetQueuedCompletionStatus(port, &message, &key, &data, 20))
        {
            // For job messages the overlapped pointer carries the pid, not an OVERLAPPED
            // structure.
            const DWORD pid = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(data));
            // The first process is skipped here because it is watched through process.hProcess.
            if (message != JOB_OBJECT_MSG_NEW_PROCESS || pid == process.dwProcessId)
                continue;
            if (HANDLE started = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, pid))
                watch.unnamed[pid] = started;
        }
        // A new process shows its file name once it has started up.
        for (auto it = watch.unnamed.begin(); it != watch.unnamed.end();)
        {
            const PROCESSENTRY32W entry = ProcessEntry(it->first);
            const bool ended = WaitForSingleObject(it->second, 0) != WAIT_TIMEOUT;
            // Not listed yet and still running: it is tried again on the next turn. A process that
            // ended unlisted falls through with an empty name, matches nothing and is dropped.
            if (entry.szExeFile[0] == L'\0' && !ended)
            {
                ++it;
                continue;
            }
            if (CompareStringOrdinal(entry.szExeFile, -1, ownName.c_str(), -1, TRUE) == CSTR_EQUAL)
            {
                // The handle stays open so that the copy's exit code can still be read after the
                // loop.
                watch.copies[it->first] = it->second;
                InstallerCopy seen;
                seen.pid = it->first;
                seen.parentPid = entry.th32ParentProcessID;
                seen.commandLine = CommandLineOf(it->second);
                watch.seen.push_back(seen);
            }
            else
            {
                CloseHandle(it->second);
            }
            it = watch.unnamed.erase(it);
        }
        WatchWindows(watch, options, run);

        bool copiesRunning = false;
        for (auto& [pid, handle] : watch.copies)
            copiesRunning = copiesRunning || WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
        const bool firstRunning = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
        // The first end is stamped only once, and whenEnded runs in that same turn, before any
        // check that leaves the loop.
        if (!firstRunning && firstEnded == std::chrono::steady_clock::time_point::max())
        {
            firstEnded = std::chrono::steady_clock::now();
            if (options.whenEnded)
                options.whenEnded();
        }
        // Wait a moment after the first copy ends for late starters to show.
        if (!firstRunning && !copiesRunning && std::chrono::steady_clock::now() - firstEnded > std::chrono::milliseconds(500))
            break;
        if (std::chrono::steady_clock::now() > deadline)
        {
            // Every process still in the job is ended with exit code 99.
            TerminateJobObject(job, 99);
            break;
        }
    }

    GetExitCodeProcess(process.hProcess, &run.exitCode);
    // Processes never named are closed here; the copies' handles are closed below, after their
    // exit codes are read.
    for (auto& [pid, handle] : watch.unnamed)
        CloseHandle(handle);
    for (InstallerCopy& copy : watch.seen)
    {
        // Every pid in seen also has a handle in copies, since both are filled in the same step.
        GetExitCodeProcess(watch.copies[copy.pid], &copy.exitCode);
        CloseHandle(watch.copies[copy.pid]);
        run.otherCopies.push_back(copy);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(port);
    CloseHandle(job);
    return run;
}
