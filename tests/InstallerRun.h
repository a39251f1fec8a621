#pragma once

// Runs the real installer program in this Wine prefix and watches it from
// outside, as a user or an admin's script would meet it: its exit code, the
// message boxes it shows (read and answered), its windows, and every other
// copy of it that it starts.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct InstallerCopy
{
    DWORD pid = 0;
    DWORD parentPid = 0;
    DWORD exitCode = STILL_ACTIVE;
    std::wstring commandLine;
};

struct InstallerRun
{
    DWORD pid = 0;                          // of the copy the test started
    DWORD exitCode = STILL_ACTIVE;          // of the copy the test started
    std::vector<std::wstring> dialogTexts;  // message boxes, in the order shown
    std::vector<std::wstring> windowTitles; // other top-level windows shown
    std::vector<InstallerCopy> otherCopies; // copies it started, directly or not
};

struct RunOptions
{
    std::wstring arguments;
    bool limitedToken = false; // start without administrator rights
    std::chrono::seconds timeout{60};
    // Answers a message box by its text: IDOK, IDABORT, IDIGNORE, ...
    std::function<int(const std::wstring& text)> answerDialog = [](const std::wstring&) { return IDOK; };
    // Called repeatedly while a visible wizard window exists; return true
    // once done with it (the harness then stops calling).
    std::function<bool(HWND wizard)> driveWizard;
    // Called once, as soon as the copy the test started is seen to have ended.
    std::function<void()> whenEnded;
};

InstallerRun RunInstaller(const RunOptions& options);

// The installer program as built.
std::wstring InstallerPath();

// A control of `window` whose text is `label`, or null.
HWND FindControl(HWND window, const std::wstring& label);

// Presses a button or check box as a click would (BM_CLICK), without waiting.
void Click(HWND control);
