#pragma once

#include <wx/app.h>
#include <wx/cmdline.h>

// The application: reads the command line, checks for administrator rights
// and either relaunches itself elevated or runs the wizard (shown, or silent
// with -s / --silent).
class MyApp : public wxApp
{
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    void OnUnhandledException() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
    bool m_silent = false;
};
