// The wizard window in its own process: every page's controls against their
// tables, the page flow, the page change inside a button's own click (also by
// real mouse clicks) and an installation that fails and is retried.
#include "Multi/Catalogue.h"
#include "Multi/InstallTexts.h"
#include "Multi/LicenseText.h"
#include "Multi/MyFrame.h"

#include "GuiTest.h"
#include "WineSupport.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/weakref.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The places where the window keeps the controls of the page on screen.
enum class Slot
{
    Back,
    Next,
    Link,
    ToggleAll,
    Text1,
    Text2,
    Text3,
    Text4,
    Text5,
    Title,
    AgreeBox,
    LicenseBox,
    Box0, // the plug-in check boxes, by catalogue index
    CloseBox = Box0 + kCatalogueSize, // not a slot: the title bar's close box
};
constexpr int kSlotCount = static_cast<int>(Slot::CloseBox);

Slot Box(int index)
{
    return static_cast<Slot>(static_cast<int>(Slot::Box0) + index);
}

std::string SlotName(Slot slot)
{
    static const char* const names[] = {"Back",  "Next",  "Link",  "ToggleAll", "Text1",    "Text2",
                                        "Text3", "Text4", "Text5", "Title",     "AgreeBox", "LicenseBox"};
    if (slot == Slot::CloseBox)
        return "the close box";
    if (slot >= Slot::Box0)
        return "Box" + std::to_string(static_cast<int>(slot) - static_cast<int>(Slot::Box0));
    return names[static_cast<int>(slot)];
}

} // namespace

// The test's view into the window.
class MyFrameInspector
{
public:
    explicit MyFrameInspector(MyFrame* frame) : m_frame(frame) {}

    wxPanel* Panel() const { return m_frame->m_panel; }
    int Page() const { return m_frame->m_page; }
    bool Agreed() const { return m_frame->m_agreed; }
    bool Warning() const { return m_frame->m_agreeWarning; }

    // The selection flags by catalogue index, '1' for selected.
    std::string Flags() const
    {
        std::string flags;
        for (bool selected : m_frame->m_selected)
            flags += selected ? '1' : '0';
        return flags;
    }

    wxWindow* Control(Slot slot) const
    {
        switch (slot)
        {
        case Slot::Back: return m_frame->m_btnBack;
        case Slot::Next: return m_frame->m_btnNext;
        case Slot::Link: return m_frame->m_btnLink;
        case Slot::ToggleAll: return m_frame->m_btnToggleAll;
        case Slot::Text1: return m_frame->m_text1;
        case Slot::Text2: return m_frame->m_text2;
        case Slot::Text3: return m_frame->m_text3;
        case Slot::Text4: return m_frame->m_text4;
        case Slot::Text5: return m_frame->m_text5;
        case Slot::Title: return m_frame->m_title;
        case Slot::AgreeBox: return m_frame->m_agreeBox;
        case Slot::LicenseBox: return m_frame->m_licenseBox;
        case Slot::CloseBox: return nullptr;
        default: return m_frame->m_pluginBoxes[static_cast<int>(slot) - static_cast<int>(Slot::Box0)];
        }
    }

    // "Install" called the way the toolkit calls it, but here, so that an
    // error leaving it reaches the test.
    void CallNext()
    {
        wxCommandEvent click(wxEVT_BUTTON, 6000);
        m_frame->OnBtnNext(click);
    }

    // Builds the current page again with another bottom-row y.
    void RebuildWithButtonRowAt(int y)
    {
        m_frame->m_buttonRowY = y;
        m_frame->ShowPage();
    }

private:
    MyFrame* m_frame;
};

namespace {

const char kTitle[] = "Tessavin Installation Wizard Installation Wizard";
const char kAll[] = "1111111111";
const char kNone[] = "0000000000";
const fs::path kVst3Folder = "C:\\Program Files\\Common Files\\VST3";

// ---------------------------------------------------------------------------
// The pages' control tables

enum class Font
{
    Toolkit, // none set: the toolkit's default for the control
    Title,
    Body,
    BoldBody,
    Caption,
};

wxFont MakeFont(Font font)
{
    switch (font)
    {
    case Font::Title: return wxFont(20, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    case Font::Body: return wxFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    case Font::BoldBody: return wxFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    case Font::Caption: return wxFont(17, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    case Font::Toolkit: break;
    }
    return wxNullFont;
}

// One control of a page, as it is created.
struct Row
{
    Slot slot;
    wxClassInfo* type;
    std::wstring text; // label, or value of the text box; before any wrapping
    int id;
    wxRect rect; // a static text without wxST_NO_AUTORESIZE is then fitted to its text, unless it keeps its size
    long style;
    int wrap; // wrap width, 0 when not wrapped
    Font font;
    wxColour foreground = wxNullColour; // none set when not ok
    wxColour background = wxNullColour;
    bool textIsPattern = false; // text left to the program's wording
    bool keepsSize = false;     // a static text given its size back once its font is set
};

wxClassInfo* StaticText() { return wxCLASSINFO(wxStaticText); }
wxClassInfo* Button() { return wxCLASSINFO(wxButton); }
wxClassInfo* CheckBox() { return wxCLASSINFO(wxCheckBox); }
wxClassInfo* TextBox() { return wxCLASSINFO(wxTextCtrl); }

const wxColour kWhite(255, 255, 255, 255);
const wxColour kRed(255, 0, 0, 255);
const wxColour kBlue(0, 64, 192, 255);
const wxColour kLightYellow(255, 236, 128, 255);
const wxSize kDefault = wxDefaultSize;

std::vector<Row> WelcomePage(bool warning, int rowY)
{
    std::vector<Row> rows = {
        {Slot::Title, StaticText(), L"Welcome!", 6004, {20, 10, 520, 30}, 0, 0, Font::Title},
        {Slot::Text1, StaticText(),
         L"This is the Tessavin plugin installation wizard. It will guide through the installation process.", 6004,
         {20, 50, 520, 40}, 32, 440, Font::Body},
        {Slot::LicenseBox, TextBox(), kLicenseText, 6004, {20, 90, 504, 350},
         176 /* wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH */, 0, Font::Toolkit, wxNullColour, kWhite},
    };
    if (warning)
        rows.push_back({Slot::Text2, StaticText(), L"You must agree to the license terms to proceed.", 6004,
                        {40, rowY - 35, 310, 20}, 0, 0, Font::Body, kRed, wxNullColour, false, true});
    rows.push_back({Slot::AgreeBox, CheckBox(), L"I agree.", 6003, {360, rowY - 35, 100, 20}, 0, 0, Font::Body});
    rows.push_back({Slot::Back, Button(), L"Cancel", 5999, {100, rowY, 100, 30}, 0, 0, Font::Body, wxNullColour, kWhite});
    rows.push_back({Slot::Next, Button(), L"Next", 6000, {360, rowY, 100, 30}, 0, 0, Font::Body, wxNullColour, kWhite});
    return rows;
}

std::vector<Row> ChoicePage(int rowY)
{
    auto box = [](int index, int y) {
        return Row{Box(index), CheckBox(), kCatalogue[index].boxText, index, {40, y, 440, 20}, 0, 0, Font::Body};
    };
    return {
        {Slot::Text1, StaticText(),
         L"Confirm which plugins you want to install. They can be individually uninstalled at any time.", 6004,
         {20, 30, 460, 40}, 0, 420, Font::Body},
        {Slot::ToggleAll, Button(), L"Toggle select all", 6001, {40, 70, 150, 30}, 0, 0, Font::Toolkit, kBlue},
        {Slot::Text2, StaticText(), L"Free Plugins", 6004, {wxPoint(20, 110), kDefault}, 0, 0, Font::BoldBody},
        box(6, 140),
        box(5, 165),
        box(0, 190),
        {Slot::Text3, StaticText(), L"Free Time-Unlimited Demo Plugins", 6004, {wxPoint(20, 225), kDefault}, 0, 0,
         Font::BoldBody},
        // The note: two short sentences of the program's own.
        {Slot::Text4, StaticText(), L"[A-Z][^.\n]{15,80}\\. [A-Z][^.\n]{15,80}\\.", 6004, {20, 250, 460, 45}, 32,
         420, Font::Body, wxNullColour, wxNullColour, true},
        box(9, 295),
        box(8, 320),
        box(7, 345),
        box(4, 370),
        box(1, 395),
        box(2, 420),
        box(3, 445),
        {Slot::Back, Button(), L"Back", 5999, {100, rowY, 100, 30}, 0, 0, Font::Body, wxNullColour, kWhite},
        {Slot::Next, Button(), L"Next", 6000, {360, rowY, 100, 30}, 0, 0, Font::Body, wxNullColour, kWhite},
    };
}

std::vector<Row> ConfirmPage(int rowY)
{
    return {
        {Slot::Text1, StaticText(),
         L"Before continuing, please shut down any audio-related programs before proceeding. They will sometimes "
         L"interfere with the installation.",
         6004, {20, 50, 460, 40}, 0, 440, Font::Body},
        {Slot::Text2, StaticText(), L"Confirm installation.", 6004, {20, 100, 460, 40}, 0, 440, Font::Body},
        {Slot::Back, Button(), L"Back", 5999, {100, rowY, 100, 30}, 0, 0, Font::Body, wxNullColour, kWhite},
        {Slot::Next, Button(), L"Install", 6000, {360, rowY, 100, 30}, 0, 0, Font::Body, wxNullColour,
         kLightYellow},
    };
}

std::vector<Row> FinishPage(int rowY)
{
    return {
        {Slot::Title, StaticText(), L"Thank You!", 6004, {20, 10, 460, 40}, 0, 0, Font::Title},
        {Slot::Text1, StaticText(), L"The installation has been completed.", 6004, {20, 50, 460, 40}, 0, 0,
         Font::Body},
        {Slot::Text3, StaticText(), L"The Lexiwell Dictionary", 6004, {20, 130, 460, 30}, 0, 0, Font::Caption},
        // The service's address is the program's choice; it stands between the parentheses.
        {Slot::Text2, StaticText(), L"We also run the Lexiwell Dictionary \\(https?://[^ ()\n]+\\)\\.", 6004,
         {20, 170, 460, 30}, 0, 0, Font::Body, wxNullColour, wxNullColour, true},
        {Slot::Text5, StaticText(),
         L"It's a great source for perfect rhymes, half rhymes, assonant rhymes, and multi-rhymes. Results are "
         L"readable, and multi-word searches scan over a million phrases.",
         6004, {20, 200, 420, 30}, 0, 420, Font::Body},
        {Slot::Link, Button(), L"Open Lexiwell in web browser", 6002, {115, 270, 310, 30}, 0, 0, Font::Body,
         wxNullColour, kWhite},
        {Slot::Back, Button(), L"Back", 5999, {100, rowY, 100, 30}, 0, 0, Font::Body, wxNullColour, kWhite},
        {Slot::Next, Button(), L"Close", 6000, {360, rowY, 100, 30}, 0, 0, Font::Body, wxNullColour, kWhite},
    };
}

std::vector<Row> PageTable(int page, bool warning, int rowY = 490)
{
    switch (page)
    {
    case 1: return WelcomePage(warning, rowY);
    case 2: return ChoicePage(rowY);
    case 3: return ConfirmPage(rowY);
    case 4: return FinishPage(rowY);
    }
    return {};
}

std::string DefaultName(const wxClassInfo* type)
{
    if (type == wxCLASSINFO(wxStaticText))
        return "staticText";
    if (type == wxCLASSINFO(wxTextCtrl))
        return "text";
    if (type == wxCLASSINFO(wxCheckBox))
        return "check";
    return "button";
}

// The label that wrapping `text` at `width` gives with the toolkit's default
// font, that is before the page's font is set.
wxString WrappedWithDefaultFont(const wxString& text, int width)
{
    wxStaticText reference(ScratchParent(), wxID_ANY, text);
    reference.Wrap(width);
    return reference.GetLabel();
}

// The size the toolkit gives a static text created with this size and style
// once its label and font are set: fitted to the text, but never smaller
// than at creation.
wxSize FittedSize(const wxSize& created, long style, const wxString& label, const wxFont& font)
{
    wxStaticText reference(ScratchParent(), wxID_ANY, label, wxDefaultPosition, created, style);
    reference.SetFont(font);
    return reference.GetSize();
}

std::string Describe(const wxWindow* control)
{
    return std::string(wxString(control->GetClassInfo()->GetClassName()).utf8_str()) + " \"" +
           std::string(control->GetLabel().Left(40).utf8_str()) + "\"";
}

std::string Children(const wxWindow* parent)
{
    std::string list;
    for (const wxWindow* child : parent->GetChildren())
        list += "\n  " + Describe(child);
    return list;
}

void ExpectControl(const Row& row, wxWindow* control, wxPanel* panel)
{
    EXPECT_EQ(control->GetClassInfo(), row.type) << "class " << Describe(control);
    EXPECT_EQ(control->GetParent(), panel);
    EXPECT_EQ(control->GetId(), row.id);
    EXPECT_EQ(control->GetName().ToStdString(), DefaultName(row.type));
    // The toolkit marks a check box without a style as the two-state box it is.
    const long twoState = row.type == wxCLASSINFO(wxCheckBox) ? wxCHK_2STATE : 0;
    EXPECT_EQ(control->GetWindowStyleFlag(), row.style | twoState);
    EXPECT_TRUE(control->IsShown());

    // Text, and where it was wrapped: the wrapper turns spaces into line breaks.
    const bool isStatic = row.type == wxCLASSINFO(wxStaticText);
    const wxString shown = row.type == wxCLASSINFO(wxTextCtrl) ? static_cast<wxTextCtrl*>(control)->GetValue()
                                                                : control->GetLabel();
    wxString text = shown;
    if (isStatic && row.wrap > 0)
        text.Replace("\n", " ");
    if (row.textIsPattern)
    {
        EXPECT_TRUE(std::regex_match(text.ToStdWstring(), std::wregex(row.text)))
            << "\"" << text << "\" does not match " << wxString(row.text);
    }
    else
    {
        EXPECT_EQ(text.ToStdWstring(), row.text);
    }
    if (row.wrap > 0)
    {
        EXPECT_EQ(shown, WrappedWithDefaultFont(text, row.wrap)) << "wrapped at " << row.wrap;
    }

    // Font.
    const wxFont font = control->GetFont();
    const wxFont expectedFont = row.font == Font::Toolkit ? control->GetDefaultAttributes().font : MakeFont(row.font);
    EXPECT_EQ(font.GetPointSize(), expectedFont.GetPointSize());
    EXPECT_EQ(font.GetFamily(), expectedFont.GetFamily());
    EXPECT_EQ(font.GetWeight(), expectedFont.GetWeight());
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());
    EXPECT_EQ(font.GetFaceName(), expectedFont.GetFaceName()) << "not the default face";
    EXPECT_EQ(font, expectedFont);

    // Place: static texts keep their position and take the size the toolkit
    // fits to their (wrapped) text in their font, unless the page gives them
    // their size back; the rest keep both.
    EXPECT_EQ(control->GetPosition(), row.rect.GetPosition());
    if (isStatic && (row.style & wxST_NO_AUTORESIZE) == 0 && !row.keepsSize)
    {
        EXPECT_EQ(control->GetSize(), FittedSize(row.rect.GetSize(), row.style, shown, expectedFont));
    }
    else
    {
        EXPECT_EQ(control->GetSize(), row.rect.GetSize());
    }

    // Colours: only those that the page sets.
    EXPECT_EQ(control->UseForegroundColour(), row.foreground.IsOk());
    if (row.foreground.IsOk())
    {
        EXPECT_EQ(control->GetForegroundColour(), row.foreground);
    }
    EXPECT_EQ(control->UseBackgroundColour(), row.background.IsOk());
    if (row.background.IsOk())
    {
        EXPECT_EQ(control->GetBackgroundColour(), row.background);
    }
}

// The panel holds exactly the table's controls, in its order, each in its
// slot, and every other slot is empty.
void ExpectPage(const MyFrameInspector& wizard, const std::vector<Row>& rows)
{
    wxPanel* panel = wizard.Panel();
    const wxWindowList& children = panel->GetChildren();
    ASSERT_EQ(children.size(), rows.size()) << "on the panel:" << Children(panel);

    std::set<Slot> filled;
    auto child = children.begin();
    for (const Row& row : rows)
    {
        wxWindow* control = *child++;
        SCOPED_TRACE("control " + std::to_string(filled.size() + 1) + ": " + wxString(row.text).Left(40).ToStdString());
        EXPECT_EQ(wizard.Control(row.slot), control) << "slot " << SlotName(row.slot) << " holds another control";
        ExpectControl(row, control, panel);
        filled.insert(row.slot);
    }
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (filled.count(static_cast<Slot>(slot)) == 0)
        {
            EXPECT_EQ(wizard.Control(static_cast<Slot>(slot)), nullptr)
                << "slot " << SlotName(static_cast<Slot>(slot)) << " is not empty";
        }
    }
}

// ---------------------------------------------------------------------------
// What the installation leaves on disk

using Listing = std::set<std::string>;

// Everything below an entry's bundle folder, by path relative to it; empty
// when there is no bundle.
Listing ListBundle(const CatalogueEntry& entry)
{
    const fs::path bundle = BundlePath(entry);
    Listing listing;
    if (!fs::is_directory(bundle))
        return listing;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(bundle))
        listing.insert(item.path().string().substr(bundle.string().size() + 1));
    return listing;
}

void ExpectCompleteBundle(const CatalogueEntry& entry)
{
    const std::string library = std::string("Contents\\x86_64-win\\") + entry.bundleName + ".vst3";
    const Listing complete = {"Contents",      "Contents\\Resources", "Contents\\Resources\\editor.uidesc",
                              "Contents\\x86_64-win", library,           "uninstall.bat"};
    ASSERT_EQ(ListBundle(entry), complete) << entry.bundleName;
    const fs::path bundle = BundlePath(entry);
    EXPECT_EQ(fs::file_size(bundle / library), *entry.library.length);
    EXPECT_EQ(fs::file_size(bundle / "Contents" / "Resources" / "editor.uidesc"), *entry.editor.length);
    EXPECT_EQ(fs::file_size(UninstallScriptPath(entry)), UninstallScript(entry).size());
}

int BatchFileCount()
{
    int count = 0;
    for (const fs::directory_entry& item : fs::directory_iterator(fs::temp_directory_path()))
    {
        const std::string name = item.path().filename().string();
        if (name.rfind("temp_tessavin_", 0) == 0 && item.path().extension() == ".bat")
            ++count;
    }
    return count;
}

// Looks at the bundles before an "Install" and after it: the selected ones
// are written anew (a stray file put into an old one is gone), the others
// are not touched, and one batch file is started per selected plug-in.
class InstallCheck
{
public:
    InstallCheck()
    {
        for (int i = 0; i < kCatalogueSize; ++i)
        {
            if (fs::is_directory(BundlePath(kCatalogue[i])))
                std::ofstream(fs::path(BundlePath(kCatalogue[i])) / "stray.txt") << "left by hand";
            m_before[i] = ListBundle(kCatalogue[i]);
        }
        m_batchFiles = BatchFileCount();
    }

    void Expect(const std::string& flags) const
    {
        for (int i = 0; i < kCatalogueSize; ++i)
        {
            if (flags[i] == '1')
            {
                ExpectCompleteBundle(kCatalogue[i]);
            }
            else
            {
                EXPECT_EQ(ListBundle(kCatalogue[i]), m_before[i]) << kCatalogue[i].bundleName << " was touched";
            }
        }
        EXPECT_EQ(BatchFileCount() - m_batchFiles, std::count(flags.begin(), flags.end(), '1'));
    }

private:
    std::array<Listing, kCatalogueSize> m_before;
    int m_batchFiles = 0;
};

// ---------------------------------------------------------------------------
// Watching the panel

std::vector<wxWindow*> ChildrenOf(const wxPanel* panel)
{
    return {panel->GetChildren().begin(), panel->GetChildren().end()};
}

bool IsOnPanel(const wxPanel* panel, const wxWindow* control)
{
    const wxWindowList& children = panel->GetChildren();
    return std::find(children.begin(), children.end(), control) != children.end();
}

// While a step runs, every control created on the panel must find it free
// of the page before: no old control among the panel's children, none
// visible on screen.
class PanelWatch
{
public:
    explicit PanelWatch(wxPanel* panel) : m_panel(panel)
    {
        panel->Bind(wxEVT_CREATE, &PanelWatch::OnCreate, this);
    }

    ~PanelWatch()
    {
        if (m_panel)
            m_panel->Unbind(wxEVT_CREATE, &PanelWatch::OnCreate, this);
    }

    void Begin()
    {
        m_old.clear();
        for (wxWindow* child : m_panel->GetChildren())
            m_old.emplace_back(child);
        m_created = 0;
    }

    int Created() const { return m_created; }

private:
    void OnCreate(wxWindowCreateEvent& event)
    {
        event.Skip();
        if (event.GetWindow()->GetParent() != m_panel.get())
            return;
        ++m_created;
        for (const wxWeakRef<wxWindow>& old : m_old)
        {
            if (!old)
                continue;
            EXPECT_FALSE(IsOnPanel(m_panel.get(), old.get()))
                << Describe(old.get()) << " of the page before is still on the panel while the next one is built";
            EXPECT_FALSE(::IsWindowVisible(static_cast<HWND>(old->GetHWND())))
                << Describe(old.get()) << " of the page before is still on screen while the next one is built";
        }
    }

    wxWeakRef<wxPanel> m_panel;
    std::vector<wxWeakRef<wxWindow>> m_old;
    int m_created = 0;
};

// The system's child windows of the panel are exactly the page's controls.
void ExpectOnlyThePageOnThePanel(const MyFrameInspector& wizard)
{
    std::set<HWND> system;
    std::set<HWND> page;
    const HWND panel = static_cast<HWND>(wizard.Panel()->GetHWND());
    for (HWND child = ::GetWindow(panel, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        system.insert(child);
    for (wxWindow* control : wizard.Panel()->GetChildren())
        page.insert(static_cast<HWND>(control->GetHWND()));
    EXPECT_EQ(system, page) << "windows left on the panel";
}

std::string DescribePlace(const wxRect& rect)
{
    return "(" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ") " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// No static text of the page lies over a button or a check box: a text above
// one in the z-order takes the clicks on the part of it that it covers.
void ExpectNoTextOverAButtonOrCheckBox(const MyFrameInspector& wizard)
{
    SCOPED_TRACE("page " + std::to_string(wizard.Page()));
    for (const wxWindow* text : wizard.Panel()->GetChildren())
    {
        if (text->GetClassInfo() != wxCLASSINFO(wxStaticText))
            continue;
        for (const wxWindow* control : wizard.Panel()->GetChildren())
        {
            const wxClassInfo* type = control->GetClassInfo();
            if (type != wxCLASSINFO(wxButton) && type != wxCLASSINFO(wxCheckBox))
                continue;
            EXPECT_FALSE(text->GetRect().Intersects(control->GetRect()))
                << Describe(text) << " at " << DescribePlace(text->GetRect()) << " lies over " << Describe(control)
                << " at " << DescribePlace(control->GetRect());
        }
    }
}

std::string Explain(const std::exception_ptr& error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "an error of unknown type";
    }
}

// ---------------------------------------------------------------------------
// The wizard under test

// How a step clicks: the toolkit's click event sent through the control, or
// the mouse on screen.
enum class Input
{
    Event,
    Mouse,
};

// One click and the state it leads to. Page 0 or 5, or the close box, close
// the window.
struct Step
{
    const char* ticks; // set on the page before the click ("1"/"0" for "I agree.", else ten by index); nullptr: as they are
    Slot click;
    int page;
    bool agreed;
    bool warning;
    const char* flags; // selection flags by catalogue index
    const char* shown = nullptr; // ticks on screen afterwards where they differ from the stored ones
};

std::string DescribeStep(const Step& step)
{
    return "click on " + SlotName(step.click) + " with ticks " +
           (step.ticks ? step.ticks : "as they are") + ", expecting page " + std::to_string(step.page);
}

// From the first page to the last, through the welcome page's warning.
const std::vector<Step> kWalkThroughEveryPage = {
    {nullptr, Slot::Next, 1, false, true, kAll},
    {"1", Slot::Next, 2, true, false, kAll},
    {kNone, Slot::Next, 3, true, false, kNone},
    {nullptr, Slot::Next, 4, true, false, kNone},
};

bool IsButton(Slot slot)
{
    return slot == Slot::Back || slot == Slot::Next || slot == Slot::ToggleAll || slot == Slot::Link;
}

class WizardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new MyFrame(kTitle);
        m_frame->Show();
        Flush();
        m_watch = std::make_unique<PanelWatch>(Wizard().Panel());
    }

    void TearDown() override
    {
        m_watch.reset();
        if (m_frame)
            m_frame->Destroy();
        PumpUntil([this] { return !m_frame; }, "the window is destroyed");
        if (std::exception_ptr error = TheTestApp().TakeException())
            ADD_FAILURE() << "an error left an event handler: " << Explain(error);
        for (const wxString& message : TheTestApp().TakeLoggedErrors())
            ADD_FAILURE() << "logged: " << message;
    }

    MyFrameInspector Wizard() const { return MyFrameInspector(m_frame.get()); }

    // The ticks on screen: "I agree." on page 1, the ten boxes by index on page 2.
    std::string ShownTicks() const
    {
        std::string ticks;
        if (Wizard().Page() == 1)
            ticks += static_cast<wxCheckBox*>(Wizard().Control(Slot::AgreeBox))->GetValue() ? '1' : '0';
        if (Wizard().Page() == 2)
            for (int i = 0; i < kCatalogueSize; ++i)
                ticks += static_cast<wxCheckBox*>(Wizard().Control(Box(i)))->GetValue() ? '1' : '0';
        return ticks;
    }

    void SetTicks(const char* ticks)
    {
        const std::string wanted = ticks;
        const bool agreement = wanted.size() == 1;
        for (std::size_t i = 0; i < wanted.size(); ++i)
        {
            wxWindow* box = Wizard().Control(agreement ? Slot::AgreeBox : Box(static_cast<int>(i)));
            ASSERT_NE(box, nullptr) << "no box to tick";
            static_cast<wxCheckBox*>(box)->SetValue(wanted[i] == '1');
        }
    }

    void Click(Slot slot, Input input)
    {
        if (slot == Slot::CloseBox)
        {
            ::SendMessageW(static_cast<HWND>(m_frame->GetHWND()), WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        wxWindow* control = Wizard().Control(slot);
        ASSERT_NE(control, nullptr) << "nothing to click in slot " << SlotName(slot);
        if (input == Input::Mouse)
        {
            RealClick(control);
        }
        else if (IsButton(slot))
        {
            // What the button sends when clicked.
            wxCommandEvent click(wxEVT_BUTTON, control->GetId());
            click.SetEventObject(control);
            static_cast<wxButton*>(control)->Command(click);
        }
        else
        {
            auto* box = static_cast<wxCheckBox*>(control);
            box->SetValue(!box->GetValue());
        }
    }

    bool Reached(const Step& step) const
    {
        const std::string shown = step.shown ? step.shown
                                  : step.page == 1 ? (step.agreed ? "1" : "0")
                                  : step.page == 2 ? step.flags
                                                   : "";
        return Wizard().Page() == step.page && Wizard().Agreed() == step.agreed &&
               Wizard().Warning() == step.warning && Wizard().Flags() == step.flags && ShownTicks() == shown;
    }

    void Run(const Step& step, Input input)
    {
        SCOPED_TRACE(DescribeStep(step));
        ASSERT_TRUE(m_frame) << "the window is gone";
        if (step.ticks)
        {
            ASSERT_NO_FATAL_FAILURE(SetTicks(step.ticks));
        }

        const bool rebuilds = IsButton(step.click) && step.click != Slot::Link;
        const bool closes = step.page == 0 || step.page == 5 || step.click == Slot::CloseBox;
        const std::vector<wxWindow*> oldPage = ChildrenOf(Wizard().Panel());
        const std::vector<wxWeakRef<wxWindow>> old(oldPage.begin(), oldPage.end());
        const wxWeakRef<wxWindow> clicked = Wizard().Control(step.click);
        std::unique_ptr<InstallCheck> install;
        if (step.click == Slot::Next && Wizard().Page() == 3)
            install = std::make_unique<InstallCheck>();

        if (rebuilds)
        {
            clicked->Bind(wxEVT_DESTROY, [](wxWindowDestroyEvent& event) {
                event.Skip();
                EXPECT_EQ(TheTestApp().ClickHandlersRunning(), 0) << "the clicked button was freed during its click";
            });
        }
        m_watch->Begin();
        ASSERT_NO_FATAL_FAILURE(Click(step.click, input));

        if (closes)
        {
            if (input == Input::Event)
            {
                EXPECT_EQ(Wizard().Page(), step.page);
                EXPECT_EQ(Wizard().Agreed(), step.agreed);
                EXPECT_EQ(Wizard().Warning(), step.warning);
                EXPECT_EQ(Wizard().Flags(), step.flags);
                EXPECT_TRUE(wxPendingDelete.Member(m_frame.get())) << "the window is not closing";
                if (step.click != Slot::CloseBox)
                {
                    EXPECT_EQ(Wizard().Panel()->GetChildren().size(), 0u) << "a page was built";
                }
            }
            ASSERT_TRUE(PumpUntil([this] { return !m_frame; }, "the window closes and is destroyed"));
            for (const wxWeakRef<wxWindow>& control : old)
                EXPECT_FALSE(control) << "a control outlived the window";
            return;
        }

        if (input == Input::Mouse)
        {
            ASSERT_TRUE(PumpUntil([&] { return Reached(step) && !(rebuilds && clicked && clicked->GetParent()); },
                                  "the click is handled"));
        }
        else if (rebuilds)
        {
            // Still inside the click as far as the button is concerned: it is
            // off the panel and off the screen, but not yet freed.
            ASSERT_TRUE(clicked) << "the clicked button was freed during its own click";
            EXPECT_FALSE(clicked->IsShown());
            EXPECT_FALSE(IsOnPanel(Wizard().Panel(), clicked.get()));
        }

        EXPECT_EQ(Wizard().Page(), step.page);
        EXPECT_EQ(Wizard().Agreed(), step.agreed);
        EXPECT_EQ(Wizard().Warning(), step.warning);
        EXPECT_EQ(Wizard().Flags(), step.flags);
        EXPECT_TRUE(Reached(step)) << "ticks on screen: " << ShownTicks();
        const std::vector<Row> table = PageTable(step.page, step.warning);
        ExpectPage(Wizard(), table);
        EXPECT_EQ(m_watch->Created(), rebuilds ? static_cast<int>(table.size()) : 0) << "controls created";

        Flush();
        if (rebuilds)
        {
            for (const wxWeakRef<wxWindow>& control : old)
                EXPECT_FALSE(control) << "a control of the page before still exists";
        }
        else
        {
            EXPECT_EQ(ChildrenOf(Wizard().Panel()), oldPage) << "the page was built again";
        }
        ExpectOnlyThePageOnThePanel(Wizard());
        if (install)
            install->Expect(step.flags);
    }

    void RunSteps(const std::vector<Step>& steps, Input input)
    {
        for (const Step& step : steps)
        {
            ASSERT_NO_FATAL_FAILURE(Run(step, input));
            if (HasFailure())
                return; // later steps build on this one
        }
    }

    wxWeakRef<MyFrame> m_frame;
    std::unique_ptr<PanelWatch> m_watch;
};

// ---------------------------------------------------------------------------
// The window and its pages

TEST_F(WizardTest, OpensOnTheWelcomePageOnOnePanelThatFillsTheWindow)
{
    EXPECT_EQ(m_frame->GetParent(), nullptr);
    EXPECT_EQ(m_frame->GetId(), 6004);
    EXPECT_EQ(m_frame->GetTitle(), kTitle);
    EXPECT_EQ(m_frame->GetSize(), wxSize(560, 580));
    EXPECT_EQ(m_frame->GetWindowStyleFlag(), wxDEFAULT_FRAME_STYLE);
    EXPECT_EQ(m_frame->GetName(), "frame");

    wxPanel* panel = Wizard().Panel();
    ASSERT_EQ(m_frame->GetChildren().size(), 1u);
    EXPECT_EQ(m_frame->GetChildren().front(), panel);
    EXPECT_EQ(panel->GetClassInfo(), wxCLASSINFO(wxPanel));
    EXPECT_EQ(panel->GetId(), 6004);
    EXPECT_EQ(panel->GetName(), "panel");
    EXPECT_EQ(panel->GetWindowStyleFlag(), wxTAB_TRAVERSAL | wxBORDER_NONE);
    EXPECT_EQ(panel->GetRect(), wxRect(m_frame->GetClientSize()));

    EXPECT_EQ(Wizard().Page(), 1);
    EXPECT_FALSE(Wizard().Agreed());
    EXPECT_FALSE(Wizard().Warning());
    EXPECT_EQ(Wizard().Flags(), kAll);
    EXPECT_EQ(ShownTicks(), "0");
    ExpectPage(Wizard(), WelcomePage(false, 490));
    EXPECT_FALSE(static_cast<wxTextCtrl*>(Wizard().Control(Slot::LicenseBox))->IsEditable());
    ExpectOnlyThePageOnThePanel(Wizard());
}

// Each page against its table, the welcome page without and with its
// warning; each built again with another bottom-row y, which moves only the
// bottom row and the line above it on the welcome page.
TEST_F(WizardTest, EveryPageMatchesItsTable)
{
    auto rebuildElsewhere = [this] {
        for (int rowY : {430, 490})
        {
            SCOPED_TRACE("bottom row at y " + std::to_string(rowY));
            Wizard().RebuildWithButtonRowAt(rowY);
            ExpectPage(Wizard(), PageTable(Wizard().Page(), Wizard().Warning(), rowY));
            Flush();
        }
    };
    rebuildElsewhere();
    for (const Step& step : kWalkThroughEveryPage)
    {
        ASSERT_NO_FATAL_FAILURE(Run(step, Input::Event));
        rebuildElsewhere();
    }
}

// Every page, the welcome page also with its warning, leaves its buttons and
// check boxes free of text.
TEST_F(WizardTest, NoTextLiesOverAButtonOrCheckBox)
{
    ExpectNoTextOverAButtonOrCheckBox(Wizard());
    for (const Step& step : kWalkThroughEveryPage)
    {
        ASSERT_NO_FATAL_FAILURE(Run(step, Input::Event));
        ExpectNoTextOverAButtonOrCheckBox(Wizard());
    }
}

// ---------------------------------------------------------------------------
// Page flow

struct Walk
{
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Walk& walk, std::ostream* out)
{
    *out << walk.name;
}

class PageFlow : public WizardTest, public testing::WithParamInterface<Walk>
{
};

// Every click is checked for the page number, both flags of the welcome
// page, the selection flags, the ticks on screen, the new page against its
// table, the old page gone from the panel before the new one is built, and
// the files an "Install" leaves.
TEST_P(PageFlow, EveryClickLeadsWhereItShould)
{
    if (fs::exists(kVst3Folder))
        fs::remove_all(kVst3Folder);
    RunSteps(GetParam().steps, Input::Event);
}

const Walk kWalks[] = {
    {"WelcomePageRefusesNextUntilAgreedAndCancelCloses",
     {
         {nullptr, Slot::Next, 1, false, true, kAll},
         {"1", Slot::Next, 2, true, false, kAll},
         {nullptr, Slot::Back, 1, true, false, kAll},
         {"0", Slot::Next, 1, false, true, kAll},
         {"1", Slot::Back, 0, false, true, kAll}, // "Cancel" stores no tick
     }},
    {"ChoicePageDropsTicksOnBackTogglesByStoredFlagZeroAndNextCopiesTheBoxes",
     {
         {"1", Slot::Next, 2, true, false, kAll},
         {"1110110111", Slot::Back, 1, true, false, kAll},
         {nullptr, Slot::Next, 2, true, false, kAll},
         {nullptr, Slot::ToggleAll, 2, true, false, kNone},
         {nullptr, Slot::ToggleAll, 2, true, false, kAll},
         {"0111111111", Slot::ToggleAll, 2, true, false, kNone}, // flag 0 still set: all off
         {"1000000000", Slot::ToggleAll, 2, true, false, kAll},  // flag 0 still clear: all on
         {"1001000000", Slot::Next, 3, true, false, "1001000000"},
         {nullptr, Slot::Back, 2, true, false, "1001000000"},
         {"0110000001", Slot::Next, 3, true, false, "0110000001"},
         {nullptr, Slot::Back, 2, true, false, "0110000001"},
         {nullptr, Slot::Back, 1, true, false, "0110000001"},
         {nullptr, Slot::Back, 0, true, false, "0110000001"},
     }},
    {"NothingSelectedInstallsNothingAndTheClosingPageFollows",
     {
         {"1", Slot::Next, 2, true, false, kAll},
         {kNone, Slot::Next, 3, true, false, kNone},
         {nullptr, Slot::Next, 4, true, false, kNone},
         {nullptr, Slot::Back, 3, true, false, kNone},
         {nullptr, Slot::Back, 2, true, false, kNone},
         {nullptr, Slot::Next, 3, true, false, kNone},
         {nullptr, Slot::Next, 4, true, false, kNone},
         {nullptr, Slot::Next, 5, true, false, kNone}, // "Close"
     }},
    {"BackFromTheClosingPageAndInstallAgainWritesTheBundlesAnew",
     {
         {"1", Slot::Next, 2, true, false, kAll},
         {"1000001000", Slot::Next, 3, true, false, "1000001000"},
         {nullptr, Slot::Next, 4, true, false, "1000001000"},
         {nullptr, Slot::Back, 3, true, false, "1000001000"},
         {nullptr, Slot::Next, 4, true, false, "1000001000"},
         {nullptr, Slot::Next, 5, true, false, "1000001000"},
     }},
    {"CloseBoxOnTheWelcomePage", {{nullptr, Slot::CloseBox, 1, false, false, kAll}}},
    {"CloseBoxOnTheChoicePage",
     {
         {"1", Slot::Next, 2, true, false, kAll},
         {"0000011111", Slot::CloseBox, 2, true, false, kAll, "0000011111"},
     }},
    {"CloseBoxOnTheConfirmationPageInstallsNothing",
     {
         {"1", Slot::Next, 2, true, false, kAll},
         {nullptr, Slot::Next, 3, true, false, kAll},
         {nullptr, Slot::CloseBox, 3, true, false, kAll},
     }},
    {"CloseBoxOnTheClosingPage",
     {
         {"1", Slot::Next, 2, true, false, kAll},
         {kNone, Slot::Next, 3, true, false, kNone},
         {nullptr, Slot::Next, 4, true, false, kNone},
         {nullptr, Slot::CloseBox, 4, true, false, kNone},
     }},
};

INSTANTIATE_TEST_SUITE_P(Walks, PageFlow, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

// Real mouse clicks on the shown window, among them clicks on buttons that
// destroy themselves by rebuilding their page; the wizard goes on normally.
TEST_F(WizardTest, RealClicksOnButtonsThatRebuildTheirOwnPage)
{
    RunSteps(
        {
            {nullptr, Slot::Next, 1, false, true, kAll}, // refused
            {nullptr, Slot::AgreeBox, 1, false, true, kAll, "1"},
            {nullptr, Slot::Next, 2, true, false, kAll},
            {nullptr, Slot::ToggleAll, 2, true, false, kNone},
            {nullptr, Slot::ToggleAll, 2, true, false, kAll},
            {nullptr, Box(0), 2, true, false, kAll, "0111111111"},
            {nullptr, Slot::Back, 1, true, false, kAll},
            {nullptr, Slot::Next, 2, true, false, kAll},
            {nullptr, Box(3), 2, true, false, kAll, "1110111111"},
            {nullptr, Slot::Next, 3, true, false, "1110111111"},
            {nullptr, Slot::Back, 2, true, false, "1110111111"},
            {nullptr, Slot::Back, 1, true, false, "1110111111"},
            {nullptr, Slot::Back, 0, true, false, "1110111111"}, // "Cancel"
        },
        Input::Mouse);
}

// ---------------------------------------------------------------------------
// The web link

// The address that the closing page names between its parentheses.
std::wstring NamedAddress(const MyFrameInspector& wizard)
{
    const std::wstring line = wizard.Control(Slot::Text2)->GetLabel().ToStdWstring();
    return line.substr(line.find(L'(') + 1, line.rfind(L')') - line.find(L'(') - 1);
}

const fs::path kBrowserRecord = "C:\\users\\Public\\opened-addresses.txt";

// What the system starts to open web addresses.
void SetBrowserCommand(const std::wstring& command)
{
    for (const wchar_t* scheme : {L"http", L"https"})
    {
        HKEY key = nullptr;
        const std::wstring path = std::wstring(scheme) + L"\\shell\\open\\command";
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                         static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
}

std::vector<std::string> OpenedAddresses()
{
    std::vector<std::string> opened;
    std::ifstream record(kBrowserRecord);
    for (std::string line; std::getline(record, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        opened.push_back(line);
    }
    return opened;
}

struct Browser
{
    const char* name;
    const wchar_t* command;
    bool starts;
};

void PrintTo(const Browser& browser, std::ostream* out)
{
    *out << browser.name;
}

class LinkButton : public WizardTest, public testing::WithParamInterface<Browser>
{
};

// Each press opens the address that the page names, or reports it when no
// browser starts; the page stays as it is.
TEST_P(LinkButton, OpensTheNamedAddressOnEveryPress)
{
    ASSERT_NO_FATAL_FAILURE(SetBrowserCommand(GetParam().command));
    fs::remove(kBrowserRecord);
    RunSteps(
        {
            {"1", Slot::Next, 2, true, false, kAll},
            {kNone, Slot::Next, 3, true, false, kNone},
            {nullptr, Slot::Next, 4, true, false, kNone},
        },
        Input::Event);
    ASSERT_FALSE(HasFailure());
    const std::wstring address = NamedAddress(Wizard());

    for (std::size_t press = 1; press <= 2; ++press)
    {
        SCOPED_TRACE("press " + std::to_string(press));
        ASSERT_NO_FATAL_FAILURE(Run({nullptr, Slot::Link, 4, true, false, kNone}, Input::Event));
        if (GetParam().starts)
        {
            PumpUntil([&] { return OpenedAddresses().size() == press; }, "the browser is started");
            EXPECT_EQ(OpenedAddresses(), std::vector<std::string>(press, wxString(address).ToStdString()));
        }
        else
        {
            // The toolkit's own report comes first.
            const std::vector<wxString> errors = TheTestApp().TakeLoggedErrors();
            ASSERT_EQ(errors.size(), 2u);
            EXPECT_EQ(errors[1], L"Could not open URL \"" + address + L"\"");
        }
    }
}

const Browser kBrowsers[] = {
    {"BrowserStarts", L"C:\\windows\\system32\\cmd.exe /c echo %1>> C:\\users\\Public\\opened-addresses.txt", true},
    {"NoBrowser", L"C:\\windows\\no-such-browser.exe \"%1\"", false},
};

INSTANTIATE_TEST_SUITE_P(Browsers, LinkButton, testing::ValuesIn(kBrowsers),
                         [](const testing::TestParamInfo<Browser>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The silent run

// On a window never shown and before any event loop runs: the welcome page
// goes at once, all ten plug-ins are installed and the window closes.
TEST_F(WizardTest, SilentRunClearsThePageInstallsAllTenAndCloses)
{
    m_watch.reset();
    m_frame->Destroy();
    ASSERT_TRUE(PumpUntil([this] { return !m_frame; }, "the shown window is gone"));
    m_frame = new MyFrame(kTitle);
    if (fs::exists(kVst3Folder))
        fs::remove_all(kVst3Folder);
    const std::vector<wxWindow*> page = ChildrenOf(Wizard().Panel());
    const std::vector<wxWeakRef<wxWindow>> welcome(page.begin(), page.end());
    const InstallCheck install;

    {
        wxEventLoopActivator noLoopYet(nullptr);
        m_frame->RunSilentInstall();
    }

    EXPECT_EQ(Wizard().Page(), 1);
    EXPECT_EQ(Wizard().Flags(), kAll);
    ExpectPage(Wizard(), {});
    for (const wxWeakRef<wxWindow>& control : welcome)
        EXPECT_FALSE(control) << "a control of the welcome page still exists";
    EXPECT_TRUE(wxPendingDelete.Member(m_frame.get())) << "the window is not closing";
    install.Expect(kAll);
    EXPECT_TRUE(PumpUntil([this] { return !m_frame; }, "the window is destroyed"));
}

// ---------------------------------------------------------------------------
// An installation that fails

std::unique_ptr<HeldFile> heldFile;

// A file of an old bundle that is open without delete sharing: the bundle
// cannot be removed.
void HoldFileInOldBundle()
{
    const fs::path file = fs::path(BundlePath(kCatalogue[6])) / "Contents" / "Resources" / "editor.uidesc";
    heldFile = std::make_unique<HeldFile>(file, "{}");
    ASSERT_TRUE(heldFile->Held());
}

void ReleaseHeldFile()
{
    heldFile.reset();
}

// A plain file where the shared VST3 folder belongs: no bundle folder can be made.
void PutFileWhereTheVst3FolderBelongs()
{
    std::ofstream(kVst3Folder) << "not a folder";
    ASSERT_TRUE(fs::is_regular_file(kVst3Folder));
}

void RemoveFileWhereTheVst3FolderBelongs()
{
    fs::remove(kVst3Folder);
}

struct Blocker
{
    const char* name;
    void (*block)();
    void (*release)();
};

void PrintTo(const Blocker& blocker, std::ostream* out)
{
    *out << blocker.name;
}

void PrintTo(Input input, std::ostream* out)
{
    *out << (input == Input::Event ? "click event" : "mouse click");
}

const Blocker kBlockers[] = {
    {"FileOfAnOldBundleHeldOpen", HoldFileInOldBundle, ReleaseHeldFile},
    {"FileWhereTheVst3FolderBelongs", PutFileWhereTheVst3FolderBelongs, RemoveFileWhereTheVst3FolderBelongs},
};

class FailedInstall : public WizardTest, public testing::WithParamInterface<std::tuple<Blocker, Input>>
{
protected:
    // "Install" once, the error that leaves it (or none).
    std::exception_ptr Install(Input input)
    {
        if (input == Input::Event)
        {
            try
            {
                Wizard().CallNext();
            }
            catch (...)
            {
                return std::current_exception();
            }
            return nullptr;
        }
        // Through the toolkit, whose handling of the error keeps the program going.
        std::exception_ptr error;
        RealClick(Wizard().Control(Slot::Next));
        PumpUntil(
            [&] {
                if (!error)
                    error = TheTestApp().TakeException();
                return error || Wizard().Page() != 3;
            },
            "the click on \"Install\" is handled");
        return error;
    }
};

// The confirmation page stays with its own four controls, and "Install"
// works once the cause is gone.
TEST_P(FailedInstall, LeavesTheConfirmationPageAndInstallWorksAgain)
{
    const Blocker& blocker = std::get<0>(GetParam());
    const Input input = std::get<1>(GetParam());
    if (fs::exists(kVst3Folder))
        fs::remove_all(kVst3Folder);
    RunSteps(
        {
            {"1", Slot::Next, 2, true, false, kAll},
            {"1000001000", Slot::Next, 3, true, false, "1000001000"},
        },
        Input::Event);
    ASSERT_FALSE(HasFailure());
    const std::vector<wxWindow*> page = ChildrenOf(Wizard().Panel());

    ASSERT_NO_FATAL_FAILURE(blocker.block());
    const std::exception_ptr error = Install(input);
    ASSERT_TRUE(error) << "the installation did not fail";
    try
    {
        std::rethrow_exception(error);
    }
    catch (const fs::filesystem_error& e)
    {
        EXPECT_EQ(e.path1().string().rfind(kVst3Folder.string(), 0), 0u) << e.what();
    }
    catch (...)
    {
        ADD_FAILURE() << "not a file-system error: " << Explain(error);
    }

    Flush();
    EXPECT_EQ(Wizard().Page(), 3);
    EXPECT_EQ(ChildrenOf(Wizard().Panel()), page) << "the page was changed";
    ExpectPage(Wizard(), ConfirmPage(490));
    ExpectOnlyThePageOnThePanel(Wizard());

    blocker.release();
    EXPECT_FALSE(Install(input)) << "the second installation failed";
    Flush();
    EXPECT_EQ(Wizard().Page(), 4);
    ExpectPage(Wizard(), FinishPage(490));
    ExpectOnlyThePageOnThePanel(Wizard());
    ExpectCompleteBundle(kCatalogue[0]);
    ExpectCompleteBundle(kCatalogue[6]);
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedInstall,
                         testing::Combine(testing::ValuesIn(kBlockers), testing::Values(Input::Event, Input::Mouse)),
                         [](const testing::TestParamInfo<std::tuple<Blocker, Input>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Input::Event ? "_CalledDirectly" : "_RealClick");
                         });

} // namespace
