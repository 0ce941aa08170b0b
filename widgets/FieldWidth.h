// The width of a one-line text field that holds numbers of a known longest form.
//
// A field given a width in pixels keeps it when the desktop's text scale makes its font larger,
// and then scrolls the start of its value out of sight ("-10000" shows as "10000"). Such a field
// takes its width from its font instead: wide enough for the widest of the texts it can hold,
// plus its own padding and border on both sides, and never narrower than the width it was
// designed with, so that at the normal text size it looks as before.
//
//     field = new wxTextCtrl(parent, wxID_ANY, text);
//     SetFieldWidth(field, {wxASCII_STR("-10000")}, 70);
#pragma once

#include <wx/string.h>

#include <vector>

class wxTextCtrl;

// The width field needs to show each of texts whole in its font, at least minWidth.
int FieldWidthFor(const wxTextCtrl* field, const std::vector<wxString>& texts, int minWidth);

// Gives field that width as its minimum and current width; its height stays.
void SetFieldWidth(wxTextCtrl* field, const std::vector<wxString>& texts, int minWidth);
