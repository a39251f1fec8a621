#pragma once

#include <filesystem>

// Writes `commandLine` (without its terminating zero, nothing added) into the
// next numbered batch file in the temporary folder and has the shell start it
// with administrator rights ("runas") in a hidden window. It does not wait
// for the batch file and does not learn its outcome.
//
// Batch files are numbered 0, 1, 2, ... in every run of the program, so a run
// writes over the files of an earlier one.
//
// Throws std::filesystem::filesystem_error, before anything is started and
// without using up a number, when the temporary folder cannot be determined or
// the batch file cannot be written completely.
void RunElevatedCommand(const char* commandLine);

// The name of batch file `number`: the temporary folder as the system gives
// it (ending in a backslash), then "/temp_tessavin_<number>.bat".
std::wstring BatchFileName(int number);
