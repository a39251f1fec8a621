#pragma once

#include <wx/string.h>

// The process token's answer to "do we run elevated?". Any failure of the
// query counts as no.
bool IsProcessElevated();

// True when the process that started this one runs this same program file:
// we are a copy started by the elevated relaunch.
bool IsRelaunchedCopy();

// Asks the shell to start `path` with administrator rights ("runas"), with
// no arguments and no directory, in a normal window. Waits at most until the
// new copy is up (or has ended), so that it can still see who started it;
// the outcome is not looked at.
void StartElevated(const wxString& path);
