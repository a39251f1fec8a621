#include "GuiTest.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msw/private.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Keeps logged errors instead of showing them in a message box.
class RecordingLog : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error)
            TheTestApp().RecordLoggedError(message);
    }
};

wxFrame* scratch = nullptr;

} // namespace

bool GuiTestApp::OnInit()
{
    // No command line of its own: the test framework has taken its options.
    delete wxLog::SetActiveTarget(new RecordingLog);
    return true;
}

bool GuiTestApp::OnExceptionInMainLoop()
{
    m_exception = std::current_exception();
    return true; // go on, as a user who chooses to continue
}

void GuiTestApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                                 const wxChar* msg)
{
    ADD_FAILURE_AT(wxString(file).utf8_str(), line)
        << "toolkit assertion in " << wxString(func) << ": " << wxString(cond) << " " << wxString(msg);
}

void GuiTestApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    if (event.GetEventType() != wxEVT_BUTTON)
    {
        wxApp::CallEventHandler(handler, functor, event);
        return;
    }
    struct Count
    {
        int& running;
        explicit Count(int& counter) : running(++counter) {}
        ~Count() { --running; }
    } count(m_clickHandlers);
    wxApp::CallEventHandler(handler, functor, event);
}

std::exception_ptr GuiTestApp::TakeException()
{
    std::exception_ptr taken;
    std::swap(taken, m_exception);
    return taken;
}

std::vector<wxString> GuiTestApp::TakeLoggedErrors()
{
    std::vector<wxString> taken;
    std::swap(taken, m_loggedErrors);
    return taken;
}

GuiTestApp& TheTestApp()
{
    return static_cast<GuiTestApp&>(*wxTheApp);
}

void Flush()
{
    // Each round handles what is waiting now; what that brings along is
    // handled by the next round.
    for (int round = 0; round < 100; ++round)
    {
        wxYield();
        if (!wxTheApp->Pending() && !wxTheApp->HasPendingEvents() && wxPendingDelete.empty())
            return;
    }
    ADD_FAILURE() << "the toolkit never ran out of events to handle";
}

bool PumpUntil(const std::function<bool()>& done, const char* what)
{
    // Real input travels through the system before it arrives.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > giveUp)
        {
            ADD_FAILURE() << "never happened: " << what;
            return false;
        }
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

void RealClick(wxWindow* window)
{
    // The system's own input path, as wxUIActionSimulator takes it, but with
    // the position in both the press and the release: a pointer moved by
    // another program on the same display in between cannot move the click.
    const wxRect onScreen = window->GetScreenRect();
    const double x = onScreen.x + onScreen.width / 2;
    const double y = onScreen.y + onScreen.height / 2;
    INPUT click[2] = {};
    for (INPUT& input : click)
    {
        input.type = INPUT_MOUSE;
        // Absolute positions run from 0 to 65535 across the screen.
        input.mi.dx = static_cast<LONG>(std::ceil(x * 65535.0 / (::GetSystemMetrics(SM_CXSCREEN) - 1)));
        input.mi.dy = static_cast<LONG>(std::ceil(y * 65535.0 / (::GetSystemMetrics(SM_CYSCREEN) - 1)));
    }
    click[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    EXPECT_EQ(::SendInput(2, click, sizeof(INPUT)), 2u) << "the click was not taken";
}

wxWindow* ScratchParent()
{
    if (scratch == nullptr)
        scratch = new wxFrame(nullptr, wxID_ANY, "scratch");
    return scratch;
}

// Starts the toolkit around the tests. An event loop is active (though the
// tests themselves drive it) as in a program whose main loop runs.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    wxSetInstance(::GetModuleHandleW(nullptr));
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "the toolkit did not start\n");
        return 1;
    }

    int result = 1;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
        if (scratch != nullptr)
            scratch->Destroy();
        Flush();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
