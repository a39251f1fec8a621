/*
 * Builds the wizard's closing page and opens the dictionary service's site on request.
 * BuildFinishPage puts a title, a completion note, a caption, the service's address and a wrapped
 * description on the panel. Each control goes into one of the frame's slots, so that ClearPage can
 * discard it at the next step. Back returns to the confirmation page, and Close, which carries the
 * Next identifier, moves to page 5, which closes the window. The link button's click reaches
 * OnBtnLexiwellUrl.
 */
#include "Multi/MyFrame.h"
#include "Multi/PageFonts.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace {

// The maker's rhyming-dictionary service.
const char kLexiwellUrl[] = "https://lexiwell.example.com";

} // namespace

void MyFrame::BuildFinishPage()
{
    const wxFont titleFont = MakeTitleFont();
    const wxFont bodyFont = MakeBodyFont();
    // 17 point bold roman, between the 11-point body and the 20-point title, used for the caption
    // only.
    const wxFont captionFont(17, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString);

    m_title = new wxStaticText(m_panel, kIdStatic, "Thank You!", wxPoint(20, 10), wxSize(460, 40), 0);
    m_title->SetFont(titleFont);

    m_text1 = new wxStaticText(m_panel, kIdStatic, "The installation has been completed.", wxPoint(20, 50),
                               wxSize(460, 40), 0);
    m_text1->SetFont(bodyFont);

    m_text3 = new wxStaticText(m_panel, kIdStatic, "The Lexiwell Dictionary", wxPoint(20, 130), wxSize(460, 30), 0);
    m_text3->SetFont(captionFont);

    m_text2 = new wxStaticText(m_panel, kIdStatic,
                               wxString("We also run the Lexiwell Dictionary (") + kLexiwellUrl + ").",
                               wxPoint(20, 170), wxSize(460, 30), 0);
    m_text2->SetFont(bodyFont);

    m_text5 = new wxStaticText(m_panel, kIdStatic,
                               "It's a great source for perfect rhymes, half rhymes, assonant rhymes, and "
                               "multi-rhymes. Results are readable, and multi-word searches scan over a million "
                               "phrases.",
                               wxPoint(20, 200), wxSize(420, 30), 0);
    m_text5->Wrap(420);
    m_text5->SetFont(bodyFont);

    AddButton(m_btnLink, kIdLexiwellUrl, "Open Lexiwell in web browser", wxPoint(115, 270), wxSize(310, 30),
              bodyFont, kButtonBackground);

    // Placed on m_buttonRowY (490), the row that every page uses for its Back button, so the pair
    // keeps its place from page to page.
    AddButton(m_btnBack, kIdBack, "Back", wxPoint(100, m_buttonRowY), wxSize(100, 30), bodyFont, kButtonBackground);

    AddButton(m_btnNext, kIdNext, "Close", wxPoint(360, m_buttonRowY), wxSize(100, 30), bodyFont, kButtonBackground);
}

void MyFrame::OnBtnLexiwellUrl(wxCommandEvent&)
{
    // Built once, on the first click, from the same address that the page shows.
    static const wxString url(kLexiwellUrl);
    // On failure an error is logged and the page stays as it is.
    if (!wxLaunchDefaultBrowser(url, 0))
        wxLogError("Could not open URL \"%s\"", url);
}
