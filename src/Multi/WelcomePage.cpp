#include "Multi/LicenseText.h"
#include "Multi/MyFrame.h"
#include "Multi/PageFonts.h"

void MyFrame::BuildWelcomePage()
{
    const wxFont titleFont = MakeTitleFont();
    const wxFont bodyFont = MakeBodyFont();

    m_title = new wxStaticText(m_panel, kIdStatic, "Welcome!", wxPoint(20, 10), wxSize(520, 30), 0);
    m_title->SetFont(titleFont);

    m_text1 = new wxStaticText(m_panel, kIdStatic,
                               "This is the Tessavin plugin installation wizard. It will guide through the "
                               "installation process.",
                               wxPoint(20, 50), wxSize(520, 40), kTextStyleBit20);
    m_text1->Wrap(440);
    m_text1->SetFont(bodyFont);

    m_licenseBox = new wxTextCtrl(m_panel, kIdStatic, kLicenseText, wxPoint(20, 90), wxSize(504, 350),
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH, wxDefaultValidator);
    m_licenseBox->SetBackgroundColour(wxColour(255, 255, 255, 255));

    if (m_agreeWarning)
    {
        const wxSize warningSize(310, 20);
        m_text2 = new wxStaticText(m_panel, kIdStatic, "You must agree to the license terms to proceed.",
                                   wxPoint(40, m_buttonRowY - 35), warningSize, 0);
        m_text2->SetForegroundColour(wxColour(255, 0, 0, 255));
        m_text2->SetFont(bodyFont);
        // The larger font makes the text grow to fit it, over the square of
        // "I agree." beside it; lying above the box, it would take the clicks
        // meant for the square. Back to its own part of the line, where
        // Windows wraps it at a whole word.
        m_text2->SetSize(warningSize);
    }

    m_agreeBox = new wxCheckBox(m_panel, kIdAgree, "I agree.", wxPoint(360, m_buttonRowY - 35), wxSize(100, 20), 0,
                                wxDefaultValidator);
    m_agreeBox->SetValue(m_agreed);
    m_agreeBox->SetFont(bodyFont);

    AddButton(m_btnBack, kIdBack, "Cancel", wxPoint(100, m_buttonRowY), wxSize(100, 30), bodyFont, kButtonBackground);

    AddButton(m_btnNext, kIdNext, "Next", wxPoint(360, m_buttonRowY), wxSize(100, 30), bodyFont, kButtonBackground);
}
