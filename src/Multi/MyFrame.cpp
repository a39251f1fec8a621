#include "Multi/MyFrame.h"

#include <wx/evtloop.h>

const wxColour kButtonBackground(255, 255, 255, 255);

MyFrame::MyFrame(const wxString& title)
    : wxFrame(nullptr, kIdStatic, title, wxDefaultPosition, wxSize(560, 580), wxDEFAULT_FRAME_STYLE, wxFrameNameStr),
      m_panel(nullptr),
      m_page(1),
      m_agreeWarning(false),
      m_agreed(false),
      m_buttonRowY(490),
      m_btnBack(nullptr),
      m_btnNext(nullptr),
      m_btnLink(nullptr),
      m_btnToggleAll(nullptr),
      m_text1(nullptr),
      m_text2(nullptr),
      m_text3(nullptr),
      m_text4(nullptr),
      m_text5(nullptr),
      m_title(nullptr),
      m_agreeBox(nullptr),
      m_licenseBox(nullptr)
{
    for (int i = 0; i < kCatalogueSize; ++i)
    {
        m_selected[i] = true;
        m_pluginBoxes[i] = nullptr;
    }
    m_panel = new wxPanel(this, kIdStatic);
    m_page = 1;
    ShowPage();
}

MyFrame::~MyFrame()
{
    ClearPage();
    FreeDiscardedControls();
    if (m_panel)
        m_panel->Destroy();
}

void MyFrame::RunSilentInstall()
{
    ClearPage();
    InstallPlugins();
    Close(false);
}

void MyFrame::ShowPage()
{
    ClearPage();
    switch (m_page)
    {
    case 1:
        BuildWelcomePage();
        break;
    case 2:
        BuildChoicePage();
        break;
    case 3:
        BuildConfirmPage();
        break;
    case 4:
        BuildFinishPage();
        break;
    default: // 0 or 5: the walk has left the wizard
        Close(false);
        break;
    }
}

void MyFrame::ClearPage()
{
    wxWindow* const slots[] = {m_btnBack, m_btnNext, m_btnLink, m_btnToggleAll, m_text1, m_text2,
                               m_text3, m_text4, m_text5, m_title, m_agreeBox, m_licenseBox};
    for (wxWindow* control : slots)
        DiscardControl(control);
    for (wxCheckBox* box : m_pluginBoxes)
        DiscardControl(box);

    m_btnBack = m_btnNext = m_btnLink = m_btnToggleAll = nullptr;
    m_text1 = m_text2 = m_text3 = m_text4 = m_text5 = m_title = nullptr;
    m_agreeBox = nullptr;
    m_licenseBox = nullptr;
    for (wxCheckBox*& box : m_pluginBoxes)
        box = nullptr;
}

// The page is usually cleared from the click of one of its own buttons, so
// the control cannot be freed yet: it leaves the screen and the panel now and
// is freed after the click has been handled. Before the event loop runs (the
// silent run) no click can be under way, and nothing would free it later.
void MyFrame::DiscardControl(wxWindow* control)
{
    if (control == nullptr)
        return;
    if (wxEventLoopBase::GetActive() == nullptr)
    {
        control->Destroy();
        return;
    }
    control->Hide();
    m_panel->RemoveChild(control);
    if (m_discarded.empty())
        CallAfter(&MyFrame::FreeDiscardedControls);
    m_discarded.push_back(control);
}

void MyFrame::FreeDiscardedControls()
{
    for (wxWindow* control : m_discarded)
        control->Destroy();
    m_discarded.clear();
}

// A page's button: made on the panel and recorded in its slot at once, then
// given its font and background.
void MyFrame::AddButton(wxButton*& slot, int id, const wxString& label, const wxPoint& position, const wxSize& size,
                        const wxFont& font, const wxColour& background)
{
    slot = new wxButton(m_panel, id, label, position, size, 0, wxDefaultValidator);
    slot->SetFont(font);
    slot->SetBackgroundColour(background);
}

void MyFrame::OnBtnNext(wxCommandEvent&)
{
    switch (m_page)
    {
    case 1:
        m_agreed = m_agreeBox->GetValue();
        m_agreeWarning = !m_agreed;
        if (m_agreed)
            m_page = 2;
        break;
    case 2:
        for (int i = 0; i < kCatalogueSize; ++i)
            m_selected[i] = m_pluginBoxes[i]->GetValue();
        m_page = 3;
        break;
    case 3:
        // An error here leaves the handler: the page stays as it is.
        InstallPlugins();
        m_page = 4;
        break;
    case 4:
        m_page = 5;
        break;
    }
    ShowPage();
}

void MyFrame::OnBtnBack(wxCommandEvent&)
{
    m_page = m_page - 1;
    ShowPage();
}

void MyFrame::OnBtnToggleAll(wxCommandEvent&)
{
    // Decided by the stored flag of the first entry, not by the ticks shown.
    const bool value = !m_selected[0];
    for (bool& selected : m_selected)
        selected = value;
    ShowPage();
}
