/*
 * Edits the logic gates in the live editor frame, one three-byte record per gate: the source codes
 * of two inputs and a flags byte. ReadEntry spreads the record over two input lists, three
 * negation boxes and the AND/XOR buttons, and keeps the codes read. BuildRecord packs the controls
 * back into a record, which WriteEntry passes to the write callback. Any box, button or list
 * change marks the gate changed.
 */
#include "dialogs/DlgLogicConf.h"

#include "comm/ParamValue.h"
#include "dialogs/ConfigCommand.h"
#include "widgets/LayoutHelpers.h"
#include "widgets/SourceLists.h"
#include "widgets/jwxCombo.h"

namespace {

wxString U8(const char* text) { return wxString::FromUTF8(text); }

// Bits of the third record byte.
enum Flag { FLAG_INPUT1 = 1, FLAG_INPUT2 = 2, FLAG_OUTPUT = 4, FLAG_XOR = 8 };

wxArrayString GateNames() {
    wxArrayString names;
    for (int i = 0; i < DlgLogicConf::kGateCount; ++i) names.Add(wxString::Format(wxASCII_STR("Br #%d"), i + 1));
    return names;
}

}  // namespace

DlgLogicConf::DlgLogicConf(LiveEditorOwner* owner, const wxString& title, ReadRecordFn read, WriteRecordFn write,
                           long style, wxWindowID id)
    : LiveEditor(owner, title, U8("Bramki logiczne"), GateNames(), read, style, id), write(write) {
    const std::vector<wxString> sources = SourceListItems(BinarySourceList);
    // The captions follow the order of negated, where index 2 is the output's.
    wxStaticText* captions[3] = {new wxStaticText(this, wxID_ANY, U8("We #1")),
                                 new wxStaticText(this, wxID_ANY, U8("We #2")),
                                 new wxStaticText(this, wxID_ANY, U8("Wyjście"))};
    // Made in the order they stand, each negation before the input list below it: Tab follows
    // creation.
    for (int i = 0; i < 2; ++i) {
        negated[i] = new wxCheckBox(this, wxID_ANY, U8("negacja"));
        inputs[i] = MakeCombo(sources);
    }
    // wxRB_GROUP starts a group, so setting one button clears the other.
    andButton = new wxRadioButton(this, wxID_ANY, U8("AND"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    xorButton = new wxRadioButton(this, wxID_ANY, U8("XOR"));
    negated[2] = new wxCheckBox(this, wxID_ANY, U8("negacja"));

    auto captionRow = [&](int i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(captions[i], 0, wxALIGN_CENTER_VERTICAL);
        row->Add(negated[i], 0, wxLEFT, 12);
        return row;
    };
    auto listRow = [&](int i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(inputs[i], 1);
        return row;
    };
    auto* radios = new wxBoxSizer(wxVERTICAL);
    radios->Add(andButton);
    radios->Add(xorButton, 0, wxTOP, 4);
    auto* radioRow = new wxBoxSizer(wxHORIZONTAL);
    radioRow->Add(radios, 0, wxLEFT | wxTOP | wxBOTTOM, 10);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(captionRow(0));
    column->Add(listRow(0), 0, wxEXPAND | wxTOP, 2);
    column->Add(captionRow(1), 0, wxTOP, 7);
    column->Add(listRow(1), 0, wxEXPAND | wxTOP, 2);
    column->Add(radioRow, 0, wxTOP | wxLEFT, 8);
    column->Add(captionRow(2), 0, wxTOP, 7);
    column->AddStretchSpacer();
    column->Add(MakeSaveRow());
    ListRow()->Add(column, 1, wxEXPAND);
    AlignLabelWidths(3, captions, 0);

    FinishEditorLayout();
    Bind(wxEVT_CHECKBOX, &DlgLogicConf::OnEntryChanged, this);
    Bind(wxEVT_RADIOBUTTON, &DlgLogicConf::OnEntryChanged, this);
    Bind(wxEVT_COMBOBOX, &DlgLogicConf::OnEntryChanged, this);
}

bool DlgLogicConf::ReadEntry(int index) {
    ParamRecords values(3);
    if (!ReadRecord(index, values, 3)) return false;
    for (int i = 0; i < 2; ++i) {
        sourcesRead[i] = values[i]->GetU8();
        inputs[i]->SelectValue(sourcesRead[i]);
    }
    // Example: flags 0x0B negate both inputs, leave the output plain and select XOR.
    const uint8_t flags = values[2]->GetU8();
    negated[0]->SetValue(flags & FLAG_INPUT1);
    negated[1]->SetValue(flags & FLAG_INPUT2);
    negated[2]->SetValue(flags & FLAG_OUTPUT);
    (flags & FLAG_XOR ? xorButton : andButton)->SetValue(true);
    return true;
}

void DlgLogicConf::BuildRecord(uint8_t record[3]) const {
    // A list with no selection writes back the code read, so a source the list does not know
    // survives a save.
    for (int i = 0; i < 2; ++i) record[i] = static_cast<uint8_t>(ChosenCode(inputs[i], sourcesRead[i]));
    // Example: both inputs negated with XOR chosen packs 1 | 2 | 8 = 11.
    record[2] = static_cast<uint8_t>((negated[0]->GetValue() ? FLAG_INPUT1 : 0) |
                                     (negated[1]->GetValue() ? FLAG_INPUT2 : 0) |
                                     (negated[2]->GetValue() ? FLAG_OUTPUT : 0) | (xorButton->GetValue() ? FLAG_XOR : 0));
}

int DlgLogicConf::WriteEntry() {
    uint8_t record[3];
    BuildRecord(record);
    return write(Owner(), GetCurrentEntry(), record);
}

void DlgLogicConf::EnableEntryControls(bool valid) {
    // All controls are enabled or disabled together; none depends on another here.
    for (wxCheckBox* box : negated) box->Enable(valid);
    for (jwxCombo* input : inputs) input->Enable(valid);
    andButton->Enable(valid);
    xorButton->Enable(valid);
}

wxString DlgLogicConf::SavePrompt() const {
    return wxString::Format(U8("Zmiany w konfiguracji bramki Br#%d nie zostały zapisane.\nZapisać?"),
                            GetCurrentEntry() + 1);
}
