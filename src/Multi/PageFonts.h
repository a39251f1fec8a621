#pragma once

#include <wx/font.h>

// The fonts of the wizard's pages. A builder makes the ones it needs when it
// starts; each control keeps its own copy of the font set on it.

// 11 point, swiss, normal weight.
inline wxFont MakeBodyFont()
{
    return wxFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

// 20 point, roman, bold.
inline wxFont MakeTitleFont()
{
    return wxFont(20, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString);
}

// The style bit 0x20 that some static texts carry. wxWidgets 3.2 gives it no
// static-text meaning (it is wxTE_MULTILINE's value), so they lay out as
// left-aligned text.
const long kTextStyleBit20 = 0x20;
