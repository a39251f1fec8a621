#pragma once

#include <filesystem>

// Writes `commandLine` (without its terminating zero, nothing added) into the
// next numbered batch file in the temporary folder and has the shell start it
// with administrator rights ("runas") in a hidden window. It does not wait
// for the batch file and does not learn its outcome.
//
// The temporary folder belongs to the user, so any program of the user could
// swap the file before the command processor reads it. The file is therefore
// made new under a name of its own, moved over whatever stood under the batch
// file's name, checked, and kept open with sharing that admits readers only
// until the command processor that runs it has ended: nobody can change,
// rename, delete or append to it in that time.
//
// Batch files are numbered 0, 1, 2, ... in every run of the program, so a run
// writes over the files of an earlier one.
//
// Throws std::filesystem::filesystem_error, naming the batch file, before
// anything is started and without using up a number, when the temporary
// folder cannot be determined or the batch file cannot be put in place
// exactly as written (another program holds the name, or changed the file).
void RunElevatedCommand(const char* commandLine);

// Waits until the batch files started so far have ended, at most
// `timeoutMs` milliseconds in all, and lets go of their files. The program
// calls it as it ends, so that it ends no earlier than its batch files.
// (Without it, the files of batch files that have ended are let go at the
// runner's next call.)
void WaitForElevatedCommands(unsigned long timeoutMs = 60000);

// The name of batch file `number`: the temporary folder as the system gives
// it (ending in a backslash), then "/temp_tessavin_<number>.bat".
std::wstring BatchFileName(int number);
