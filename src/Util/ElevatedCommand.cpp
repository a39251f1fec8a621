#include "Util/ElevatedCommand.h"

#include "Util/FileWriter.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

namespace {

// Counts the start requests of this run; the next batch file's number.
int batchFileCounter = 0;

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
    const std::wstring name = BatchFileName(batchFileCounter);
    const auto length = static_cast<std::int32_t>(std::strlen(commandLine));

    // Never start a file that this call did not write in full: a stale one
    // from an earlier run would otherwise be run with administrator rights.
    if (!WriteBytesToFile(name.c_str(), commandLine, length))
        ThrowWriteError(name);

    ShellExecuteW(nullptr, L"runas", name.c_str(), nullptr, nullptr, SW_HIDE);
    ++batchFileCounter;
}
