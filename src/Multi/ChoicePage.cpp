/*
 * Builds the choice page on the shared panel: an instruction, a toggle-all button, the ten plug-in
 * check boxes in a free group and a demo group, then Back and Next. Each box takes its catalogue
 * index as window identifier, starts from m_selected and is stored in m_pluginBoxes at that index,
 * so later code can read the choices by index.
 */
#include "Multi/MyFrame.h"
#include "Multi/PageFonts.h"

namespace {

const char kDemoNote[] = "The demo editions are complete and never expire. "
                         "Now and then they mute the sound for a moment.";

} // namespace

void MyFrame::BuildChoicePage()
{
    const wxFont bodyFont = MakeBodyFont();
    const wxFont boldBodyFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString,
                              wxFONTENCODING_DEFAULT);

    // One check box per plug-in, at its place in its block on the page.
    auto addBox = [&](int index, int y) {
        // The identifier is the catalogue index, not a kId constant, so each of the ten boxes has
        // its own.
        wxCheckBox* box = new wxCheckBox(m_panel, index, kCatalogue[index].boxText, wxPoint(40, y), wxSize(440, 20),
                                         0, wxDefaultValidator);
        m_pluginBoxes[index] = box;
        box->SetValue(m_selected[index]);
        box->SetFont(bodyFont);
    };

    m_text1 = new wxStaticText(m_panel, kIdStatic,
                               "Confirm which plugins you want to install. They can be individually uninstalled at "
                               "any time.",
                               wxPoint(20, 30), wxSize(460, 40), 0);
    m_text1->Wrap(420);
    m_text1->SetFont(bodyFont);

    m_btnToggleAll = new wxButton(m_panel, kIdToggleAll, "Toggle select all", wxPoint(40, 70), wxSize(150, 30), 0,
                                  wxDefaultValidator);
    m_btnToggleAll->SetForegroundColour(wxColour(0, 64, 192, 255));

    m_text2 = new wxStaticText(m_panel, kIdStatic, "Free Plugins", wxPoint(20, 110), wxDefaultSize, 0);
    m_text2->SetFont(boldBodyFont);

    // Free group in page order 6, 5, 0, with boxes 25 pixels apart.
    addBox(6, 140);
    addBox(5, 165);
    addBox(0, 190);

    m_text3 = new wxStaticText(m_panel, kIdStatic, "Free Time-Unlimited Demo Plugins", wxPoint(20, 225),
                               wxDefaultSize, 0);
    m_text3->SetFont(boldBodyFont);

    m_text4 = new wxStaticText(m_panel, kIdStatic, kDemoNote, wxPoint(20, 250), wxSize(460, 45), kTextStyleBit20);
    m_text4->Wrap(420);
    m_text4->SetFont(bodyFont);

    // Demo group of seven boxes from y 295 to 445; across both groups every index 0 to 9 gets
    // exactly one box.
    addBox(9, 295);
    addBox(8, 320);
    addBox(7, 345);
    addBox(4, 370);
    addBox(1, 395);
    addBox(2, 420);
    addBox(3, 445);

    // m_buttonRowY puts Back and Next on the same row as on the confirm page.
    AddButton(m_btnBack, kIdBack, "Back", wxPoint(100, m_buttonRowY), wxSize(100, 30), bodyFont, kButtonBackground);

    AddButton(m_btnNext, kIdNext, "Next", wxPoint(360, m_buttonRowY), wxSize(100, 30), bodyFont, kButtonBackground);
}
