#pragma once

#include "Multi/Catalogue.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

// Control identifiers of the wizard.
enum
{
    kIdBack = 5999,        // "Cancel" and "Back"
    kIdNext = 6000,        // "Next", "Install" and "Close"
    kIdToggleAll = 6001,   // "Toggle select all"
    kIdLexiwellUrl = 6002, // the web-link button
    kIdAgree = 6003,       // "I agree."
    kIdStatic = 6004,      // window, panel, licence box and static texts
};
// The plug-in check boxes carry their catalogue index, 0 to 9, as identifier.

// The white that every page gives its buttons.
extern const wxColour kButtonBackground;

// The wizard's one window: four pages on one panel, rebuilt at every step.
// Page 1 welcome, 2 choice of plug-ins, 3 confirmation, 4 closing page;
// moving to page 0 or 5 closes the window.
class MyFrame : public wxFrame
{
public:
    explicit MyFrame(const wxString& title);
    ~MyFrame() override;

    // Installs every plug-in without showing anything and closes the window.
    void RunSilentInstall();

private:
    void ShowPage();
    void ClearPage();
    void DiscardControl(wxWindow* control);
    void FreeDiscardedControls();

    void AddButton(wxButton*& slot, int id, const wxString& label, const wxPoint& position, const wxSize& size,
                   const wxFont& font, const wxColour& background);

    void BuildWelcomePage();
    void BuildChoicePage();
    void BuildConfirmPage();
    void BuildFinishPage();

    void InstallPlugins();

    void OnBtnNext(wxCommandEvent& event);
    void OnBtnBack(wxCommandEvent& event);
    void OnBtnToggleAll(wxCommandEvent& event);
    void OnBtnLexiwellUrl(wxCommandEvent& event);

    wxPanel* m_panel;
    int m_page;
    bool m_agreeWarning;
    bool m_agreed;
    int m_buttonRowY;
    bool m_selected[kCatalogueSize];
    wxCheckBox* m_pluginBoxes[kCatalogueSize];

    // The controls of the page on screen; empty where the page has none.
    wxButton* m_btnBack;
    wxButton* m_btnNext;
    wxButton* m_btnLink;
    wxButton* m_btnToggleAll;
    wxStaticText* m_text1;
    wxStaticText* m_text2;
    wxStaticText* m_text3;
    wxStaticText* m_text4;
    wxStaticText* m_text5;
    wxStaticText* m_title;
    wxCheckBox* m_agreeBox;
    wxTextCtrl* m_licenseBox;

    // Controls taken off the panel while one of them may still be handling
    // its own click; freed once that click has been handled.
    std::vector<wxWindow*> m_discarded;

    friend class MyFrameInspector; // the page tests look inside
    wxDECLARE_EVENT_TABLE();
};
