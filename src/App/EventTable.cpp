// The wizard window's buttons and their handlers.
#include "Multi/MyFrame.h"

wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
    EVT_BUTTON(kIdBack, MyFrame::OnBtnBack)
    EVT_BUTTON(kIdNext, MyFrame::OnBtnNext)
    EVT_BUTTON(kIdToggleAll, MyFrame::OnBtnToggleAll)
    EVT_BUTTON(kIdLexiwellUrl, MyFrame::OnBtnLexiwellUrl)
wxEND_EVENT_TABLE()
