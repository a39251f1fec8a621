#pragma once

// Support for the test programs that drive real toolkit windows in their own
// process (under Wine, on an X display). GuiTest.cpp holds the program's
// main: it starts the toolkit with a small application object of its own,
// activates an event loop for the whole run, runs the tests and shuts the
// toolkit down again.

#include <wx/app.h>
#include <wx/string.h>

#include <exception>
#include <functional>
#include <vector>

class wxWindow;

// The application object of a GUI test program. Instead of asking the user,
// it keeps what would otherwise bring up a message box: an error that leaves
// an event handler (the program then goes on, as after "Ignore"), a failed
// toolkit assertion (a test failure) and logged errors. It also counts the
// button-click handlers under way.
class GuiTestApp : public wxApp
{
public:
    bool OnInit() override;
    bool OnExceptionInMainLoop() override;
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;

    // How many handlers of button clicks are running at this moment.
    int ClickHandlersRunning() const { return m_clickHandlers; }

    // The error that last left an event handler, and forgets it.
    std::exception_ptr TakeException();

    // The errors logged since the last call, and forgets them.
    std::vector<wxString> TakeLoggedErrors();

    void RecordLoggedError(const wxString& message) { m_loggedErrors.push_back(message); }

private:
    mutable int m_clickHandlers = 0;
    std::exception_ptr m_exception;
    std::vector<wxString> m_loggedErrors;
};

GuiTestApp& TheTestApp();

// Lets the toolkit handle everything that is waiting: window messages, queued
// events and the objects it destroys when idle.
void Flush();

// Handles events until `done` holds. Gives up (with a test failure naming
// `what`) only if it never does, so that a broken run cannot hang.
bool PumpUntil(const std::function<bool()>& done, const char* what);

// Real input: moves the mouse pointer to the centre of the window on screen
// and clicks the left button there.
void RealClick(wxWindow* window);

// A hidden top-level window to create reference controls on.
wxWindow* ScratchParent();
