/*
 * Builds the last page before installing: a warning to close audio programs, a confirmation line,
 * and Back and Install buttons. Install carries kIdNext, so the Next handler receives its click.
 */
#include "Multi/MyFrame.h"
#include "Multi/PageFonts.h"

void MyFrame::BuildConfirmPage()
{
    const wxFont bodyFont = MakeBodyFont();

    m_text1 = new wxStaticText(m_panel, kIdStatic,
                               "Before continuing, please shut down any audio-related programs before proceeding. "
                               "They will sometimes interfere with the installation.",
                               wxPoint(20, 50), wxSize(460, 40), 0);
    m_text1->Wrap(440);
    m_text1->SetFont(bodyFont);

    m_text2 = new wxStaticText(m_panel, kIdStatic, "Confirm installation.", wxPoint(20, 100), wxSize(460, 40), 0);
    m_text2->Wrap(440);
    m_text2->SetFont(bodyFont);

    AddButton(m_btnBack, kIdBack, "Back", wxPoint(100, m_buttonRowY), wxSize(100, 30), bodyFont, kButtonBackground);

    // Unlike Back, it does not use kButtonBackground.
    AddButton(m_btnNext, kIdNext, "Install", wxPoint(360, m_buttonRowY), wxSize(100, 30),
              bodyFont, wxColour(255, 236, 128, 255)); // light yellow
}
