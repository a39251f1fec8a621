#include "GuiTest.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msw/private.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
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
    const wxRect onScreen = window->GetScreenRect();
    wxUIActionSimulator input;
    input.MouseMove(onScreen.x + onScreen.width / 2, onScreen.y + onScreen.height / 2);
    Flush();
    input.MouseClick();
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
