#include "App/App.h"

#include "App/Elevation.h"
#include "Multi/MyFrame.h"
#include "Util/ElevatedCommand.h"

#include <wx/stdpaths.h>

wxIMPLEMENT_APP(MyApp);

namespace {

const wxCmdLineEntryDesc kCommandLine[] = {
    {wxCMD_LINE_SWITCH, "s", "silent", "disables the GUI", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

} // namespace

bool MyApp::OnInit()
{
    // Parses the command line; a bad one has been reported by now.
    if (!wxApp::OnInit())
        return false;

    if (!IsProcessElevated())
    {
        // A copy that the relaunch started and that still lacks the rights
        // would relaunch again without end: it stops here instead.
        if (!IsRelaunchedCopy())
            StartElevated(wxStandardPaths::Get().GetExecutablePath());
        return false;
    }

    MyFrame* frame = new MyFrame("Tessavin Installation Wizard Installation Wizard");
    frame->Show(!m_silent);
    if (m_silent)
        frame->RunSilentInstall();
    return true;
}

int MyApp::OnRun()
{
    return wxApp::OnRun();
}

int MyApp::OnExit()
{
    // The registration batch files hold their files guarded until they end:
    // the program ends no earlier than they do.
    WaitForElevatedCommands();
    // The toolkit's clean-up runs again at shut-down; a second run finds
    // nothing left to release.
    CleanUp();
    return 0;
}

// An error that ends the program (in the silent run, or "Abort" in the
// wizard's error box) also lets the batch files already started finish.
void MyApp::OnUnhandledException()
{
    WaitForElevatedCommands();
    wxApp::OnUnhandledException();
}

void MyApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    parser.SetDesc(kCommandLine);
    parser.SetSwitchChars("-");
}

bool MyApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    m_silent = parser.Found("s");
    return true;
}
