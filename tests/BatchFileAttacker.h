#pragma once

// Another program of the same user, racing the installer for the batch files
// that it writes into the user's temporary folder and has run with
// administrator rights. Its aim: a line of its own run with those rights.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

enum class Attack
{
    RenameAndReplace, // once a batch file is complete: rename it away, put its own under the name
    HoldAndOverwrite, // create the names first, hold them with full sharing, overwrite once written
    AppendAfterStart, // once a batch file is complete: append a line of its own
    LinkToFile,       // plant links under the names, pointing at a file of another's
    LinkToNothing,    // plant links under the names, pointing at a file that does not exist
};

class BatchFileAttacker
{
public:
    // The registry key that the attacker's own line writes.
    static const char kKey[];

    // `lengths`: the size of each batch file the installer will write, in
    // order. What must be in place before the installer starts is done here.
    BatchFileAttacker(Attack attack, DWORD delayMs, const std::vector<std::size_t>& lengths);
    ~BatchFileAttacker();

    // Whether everything meant to be in place before the run is there.
    bool Prepared() const;

    // Races the installer on a thread of its own until Stop().
    void Start();
    void Stop();

    // The files that the links point at: each still as it was, or still absent.
    bool LinkTargetsUntouched() const;

private:
    std::string Line(std::size_t number) const;
    bool WaitForLength(std::size_t number);
    void Race();

    Attack m_attack;
    DWORD m_delayMs;
    std::vector<std::size_t> m_lengths;
    std::vector<HANDLE> m_held;
    bool m_prepared = true;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
