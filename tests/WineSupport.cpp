/*
 * Test helpers for code running under Wine. They start child processes and read their output
 * through a pipe, parse reg.exe listings, open registry keys directly, poll a condition against a
 * deadline, plant host symbolic links through a host shell, and keep a file open for reading only.
 * RunAndCapture is the core that RunBatchFile and RegQueryValues build on. PlantLink needs
 * UnixPath for host paths and WaitUntil to learn when the shell is done. HeldFile owns one handle,
 * which Release closes and resets.
 */
#include "WineSupport.h"

#include <windows.h>

#include <fstream>
#include <thread>
#include <vector>

std::wstring Widen(const std::string& ascii)
{
    // Each char becomes one wchar_t by plain conversion, so only ASCII text maps correctly.
    return std::wstring(ascii.begin(), ascii.end());
}

std::string RunAndCapture(const std::wstring& commandLine, unsigned long* exitCode)
{
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    // Only the write end stays inheritable, so the child gets nothing but its output side.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify the command line, so it gets a writable, null-terminated copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');

    std::string output;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                       &process))
    {
        // The parent's copy of the write end must be closed first, or ReadFile would never reach
        // the end of the pipe and the loop would block.
        CloseHandle(writeEnd);
        char buffer[4096];
        DWORD got = 0;
        // Draining the pipe before waiting keeps a child that fills the pipe buffer from stalling;
        // reading stops at end of pipe or on a zero-byte read.
        while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            output.append(buffer, got);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        if (exitCode)
            *exitCode = code;
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    else
    {
        CloseHandle(writeEnd);
        // A process that failed to start gives empty output and an exit code with all bits set.
        if (exitCode)
            *exitCode = ~0ul;
    }
    CloseHandle(readEnd);
    return output;
}

unsigned long RunBatchFile(const std::wstring& path)
{
    unsigned long code = 0;
    RunAndCapture(L"cmd.exe /c \"" + path + L"\"", &code);
    return code;
}

std::map<std::string, std::string> RegQueryValues(const std::string& key)
{
    unsigned long code = 0;
    const std::string out = RunAndCapture(L"reg.exe query \"" + Widen(key) + L"\"", &code);
    std::map<std::string, std::string> values;
    // A nonzero exit, such as for a missing key, yields an empty map.
    if (code != 0)
        return values;
    // Value lines: four spaces, name, four spaces, type, four spaces, data.
    std::size_t start = 0;
    while (start < out.size())
    {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        std::string row = out.substr(start, end - start);
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        start = end + 1;
        if (row.rfind("    ", 0) != 0)
            continue;
        // For "    Path    REG_SZ    C:\x", nameEnd is 8 and typeEnd is 18, giving name "Path" and
        // data "C:\x".
        const std::size_t nameEnd = row.find("    ", 4);
        const std::size_t typeEnd = nameEnd == std::string::npos ? nameEnd : row.find("    ", nameEnd + 4);
        // Values of any type other than REG_SZ are dropped.
        if (typeEnd == std::string::npos || row.compare(nameEnd + 4, typeEnd - nameEnd - 4, "REG_SZ") != 0)
            continue;
        values[row.substr(4, nameEnd - 4)] = row.substr(typeEnd + 4);
    }
    return values;
}

namespace {

// The host's path of a Windows path, through Wine's own conversion.
std::string UnixPath(const std::filesystem::path& path)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    // The export is looked up once; where it is absent, every call returns an empty string.
    static const auto convert =
        reinterpret_cast<Convert>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unixPath = convert ? convert(path.wstring().c_str()) : nullptr;
    if (unixPath == nullptr)
        return std::string();
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

} // namespace

bool PlantLink(const std::filesystem::path& link, const std::filesystem::path& target)
{
    // The marker is removed first so a stale one cannot end the wait early.
    const std::filesystem::path done = link.wstring() + L".planted";
    std::filesystem::remove(done);
    const std::string unixLink = UnixPath(link);
    const std::string unixTarget = UnixPath(target);
    if (unixLink.empty() || unixTarget.empty())
        return false;
    // Wine starts host programs too; it does not report when they end, so
    // the shell leaves a mark when it is done.
    const std::string script = "ln -sfn '" + unixTarget + "' '" + unixLink + "' && : > '" + UnixPath(done) + "'";
    std::vector<wchar_t> line;
    for (char c : "Z:\\bin\\sh -c \"" + script + "\"")
        line.push_back(wchar_t(c));
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Returns false if the marker does not appear within 30 seconds.
    const bool planted = WaitUntil([&] { return std::filesystem::exists(done); }, std::chrono::seconds(30));
    std::filesystem::remove(done);
    return planted;
}

bool RegKeyExists(const std::string& key)
{
    const std::string root = "HKEY_LOCAL_MACHINE\\";
    if (key.rfind(root, 0) != 0)
        return false;
    HKEY opened = nullptr;
    // Keys without the exact "HKEY_LOCAL_MACHINE\" prefix return false; the rest is opened
    // read-only.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.substr(root.size()).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        // After the deadline, done is asked once more, so a condition met during the last 100 ms
        // sleep still counts.
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

HeldFile::HeldFile(const std::filesystem::path& path, const std::string& content)
{
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream writes and closes the file before CreateFileW reopens it;
    // FILE_SHARE_READ lets others read but refuses write and delete access.
    std::ofstream(path, std::ios::binary) << content;
    // On failure the handle is INVALID_HANDLE_VALUE, which Held reports as false.
    m_handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

HeldFile::~HeldFile()
{
    Release();
}

bool HeldFile::Held() const
{
    return m_handle != INVALID_HANDLE_VALUE;
}

void HeldFile::Release()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
    // The reset makes a second Release, or the destructor after Release, do nothing.
    m_handle = INVALID_HANDLE_VALUE;
}
