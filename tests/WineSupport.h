#pragma once

// Helpers for the tests that run under Wine against the real system parts:
// cmd, reg and the registry.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

// Runs a command line (found on the system path) to its end with a hidden
// console and returns what it printed; its exit code goes to *exitCode.
std::string RunAndCapture(const std::wstring& commandLine, unsigned long* exitCode = nullptr);

// Runs a batch file with the real command processor and waits for it.
unsigned long RunBatchFile(const std::wstring& path);

// The string values of a registry key as `reg query` prints them
// (name -> data); empty when the key does not exist.
std::map<std::string, std::string> RegQueryValues(const std::string& key);

// Whether a key under HKEY_LOCAL_MACHINE exists ("HKEY_LOCAL_MACHINE\..." form).
bool RegKeyExists(const std::string& key);

// Polls `done` until it holds or `timeout` has passed; returns its last answer.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds timeout);

std::wstring Widen(const std::string& ascii);

// Makes `link` a symbolic link of the host's file system pointing at `target`
// (both given as Windows paths; `target` need not exist), as any program of
// the user could. Wine shows such a link as the file it points to. Returns
// once the link is there.
bool PlantLink(const std::filesystem::path& link, const std::filesystem::path& target);

// A file kept open by "another program" that lets others read it but not
// write, rename or delete it. It is made first, with `content`, and its
// folders with it; the destructor lets it go.
class HeldFile
{
public:
    explicit HeldFile(const std::filesystem::path& path, const std::string& content = "in use");
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Held() const;
    void Release();

private:
    void* m_handle;
};
