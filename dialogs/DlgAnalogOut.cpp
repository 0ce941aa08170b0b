/*
 * Edits analog outputs and multiplexers one entry at a time inside the live editor frame; indexes
 * below kFirstMux are outputs, the rest multiplexers. ReadEntry fetches an entry's record and
 * fills three source lists, up to four normalisation decimals and two limits, keeping the codes
 * and limits read. Any list or text change marks the entry changed. ValidateEntries checks the
 * enabled fields. WriteEntry then rebuilds the record from the controls, falling back on the
 * values read where a field cannot be parsed, and hands it to the write callback.
 */
#include "dialogs/DlgAnalogOut.h"

#include "comm/NumberText.h"
#include "comm/ParamValue.h"
#include "dialogs/ConfigCommand.h"
#include "dialogs/SwitchSymbol.h"
#include "widgets/LayoutHelpers.h"
#include "widgets/SourceLists.h"
#include "widgets/jwxCombo.h"

namespace {

wxString U8(const char* text) { return wxString::FromUTF8(text); }

enum Source { SOURCE_PRIMARY, SOURCE_SWITCH, SOURCE_ALTERNATIVE };

constexpr double kLowestLimit = -0.01;
constexpr double kHighestLimit = 1.02;

wxString EntryName(int index) {
    // Numbering runs over all entries, so the first multiplexer is numbered kFirstMux + 1, not 1.
    return wxString::Format(index < DlgAnalogOut::kFirstMux ? wxASCII_STR("Wy #%d") : wxASCII_STR("Mux #%d"),
                            index + 1);
}

wxArrayString EntryNames() {
    wxArrayString names;
    for (int i = 0; i < DlgAnalogOut::kEntryCount; ++i) names.Add(EntryName(i));
    return names;
}

// Example: -32768 thousandths gives "-32.768", the widest limit text.
wxString LimitText(int16_t thousandths) { return wxString::Format(wxASCII_STR("%.3f"), thousandths * 0.001); }

// The raw 16 bits are read as a signed number: 0xFFF6 becomes -10.
int16_t SignedValue(const ParamValue* value) { return static_cast<int16_t>(value->GetU16()); }

}  // namespace

DlgAnalogOut::DlgAnalogOut(LiveEditorOwner* owner, const wxString& title, ReadRecordFn read, WriteAnalogOutFn write,
                           long style, wxWindowID id)
    : LiveEditor(owner, title, U8("Wyjścia i multipleksery analogowe"), EntryNames(), read, style, id),
      write(write) {
    readErrorText = U8("Błąd komunikacyjny: odczyt danych");
    writeErrorText = U8("Błąd komunikacyjny: zapis danych");
    writeErrorCaption = U8("Błąd");

    // Made in the order they stand (the switching input d below the alternative one): Tab
    // follows creation.
    sources[SOURCE_PRIMARY] = MakeCombo(SourceListItems(AnalogOutSourceList));
    sources[SOURCE_ALTERNATIVE] = MakeCombo(SourceListItems(AnalogSourceList));
    sources[SOURCE_SWITCH] = MakeCombo(SourceListItems(BinarySourceList));
    const SwitchDiagram diagram = BuildSwitchDiagram(this, sources[SOURCE_PRIMARY], sources[SOURCE_ALTERNATIVE],
                                                     sources[SOURCE_SWITCH], U8("Mux XXX"));
    // EntryChosen later writes the chosen entry's name into this label.
    output = diagram.output;
    // Decimals with every place they carry, and limits of -32.768 .. 32.767 in thousandths.
    std::vector<wxString> widest = WidestDecimalTexts(DecimalForm::STORED);
    widest.push_back(LimitText(-32768));
    // All six fields share one fixed width that fits every decimal text and every limit text.
    for (wxTextCtrl*& field : fields) field = MakeText(wxString(), 60, widest);

    auto text = [this](const char* label) { return new wxStaticText(this, wxID_ANY, U8(label)); };
    // The empty labels pad both ends of each row. AlignLabelWidths below gives each side one
    // width, so the heading, column titles and field rows line up.
    wxStaticText* left[4] = {text(""), text(""), text("min"), text("max")};
    wxStaticText* right[4] = {text(""), text(""), text(""), text("")};
    auto newRow = [] { return new wxBoxSizer(wxHORIZONTAL); };

    wxBoxSizer* heading = newRow();
    heading->Add(left[0]);
    heading->Add(text("N o r m a l i z a c j a    w e j ś ć"), 2);
    heading->AddSpacer(40);
    heading->Add(text("Limit"), 1);
    heading->Add(right[0]);

    wxBoxSizer* columns = newRow();
    columns->Add(left[1]);
    columns->Add(text("We Pri"), 1);
    columns->AddSpacer(8);
    columns->Add(text("We Alt"), 1);
    columns->AddSpacer(40);
    columns->Add(text("Wy"), 1);
    columns->Add(right[1]);

    wxBoxSizer* fieldRows[2] = {newRow(), newRow()};
    for (int r = 0; r < 2; ++r) {
        fieldRows[r]->Add(left[2 + r], 0, wxALIGN_CENTER_VERTICAL);
        // Row 0 holds the minima and the lower limit, row 1 the maxima and the upper limit, since
        // each min/max pair is consecutive in the Field order.
        fieldRows[r]->Add(fields[PRIMARY_MIN + r], 1);
        fieldRows[r]->AddSpacer(8);
        fieldRows[r]->Add(fields[ALTERNATIVE_MIN + r], 1);
        fieldRows[r]->AddSpacer(40);
        fieldRows[r]->Add(fields[LOWER_LIMIT + r], 1);
        fieldRows[r]->Add(right[2 + r]);
    }

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(diagram.diagramRow, 0, wxEXPAND);
    column->Add(diagram.switchRow, 0, wxEXPAND);
    column->Add(heading, 0, wxEXPAND | wxTOP, 12);
    column->Add(columns, 0, wxEXPAND);
    column->Add(fieldRows[0], 0, wxEXPAND | wxTOP, 3);
    column->Add(fieldRows[1], 0, wxEXPAND);
    column->AddStretchSpacer();
    column->Add(MakeSaveRow(wxTOP | wxBOTTOM, 16));
    ListRow()->Add(column, 1, wxEXPAND);

    wxWindow* ends[6] = {diagram.output, diagram.wireEnd, right[0], right[1], right[2], right[3]};
    AlignLabelWidths(6, ends, 0);
    AlignLabelWidths(4, left, 4);

    FinishEditorLayout();
    // The label is cleared only after the layout is fitted; EntryChosen fills it in for the entry
    // picked.
    output->SetLabel(wxString());
    Bind(wxEVT_COMBOBOX, &DlgAnalogOut::OnEntryChanged, this);
    // ChangeValue, used when a record is loaded, sends no text event, so loading a record does not
    // count as a change.
    Bind(wxEVT_TEXT, &DlgAnalogOut::OnEntryChanged, this);
}

void DlgAnalogOut::EntryChosen(int index) { output->SetLabel(EntryName(index)); }

bool DlgAnalogOut::ReadEntry(int index) {
    const bool mux = index >= kFirstMux;
    // A multiplexer record has 9 values and an output record 7: three source codes, then four or
    // two decimals, then two limits.
    const int count = mux ? 9 : 7;
    ParamRecords values(9);
    if (!ReadRecord(index, values, count)) return false;

    jwxCombo* primary = sources[SOURCE_PRIMARY];
    primary->Clear();
    // The primary list is refilled before any code is selected, because outputs and multiplexers
    // offer different primary sources.
    for (const wxString& item : SourceListItems(mux ? AnalogSourceList : AnalogOutSourceList)) primary->AppendItem(item);
    for (int i = 0; i < 3; ++i) {
        // Values 0 to 2 map to the sources in Source order: primary, switch, alternative.
        sourcesRead[i] = values[i]->GetU8();
        sources[i]->SelectValue(sourcesRead[i]);
    }

    // An output has only the alternative pair; its primary fields stay empty.
    const int firstPair = mux ? PRIMARY_MIN : ALTERNATIVE_MIN;
    for (int f = PRIMARY_MIN; f <= ALTERNATIVE_MAX; ++f) {
        if (f < firstPair)
            ClearDecimal(fields[f]);
        else
            ShowDecimal(fields[f], *values[3 + f - firstPair]->GetDecimal(), DecimalForm::STORED);
    }
    // The limits are the last two values: 5 and 6 for an output, 7 and 8 for a multiplexer.
    const int firstLimit = count - 2;
    for (int l = 0; l < 2; ++l) {
        limitsRead[l] = SignedValue(values[firstLimit + l]);
        fields[LOWER_LIMIT + l]->ChangeValue(LimitText(limitsRead[l]));
    }
    return true;
}

bool DlgAnalogOut::IsPairUsed(Field field) const {
    // A pair is in use only while its chosen source code, not the saved one, is below
    // kFirstNormalisedSource; the primary pair exists only on a multiplexer.
    if (field <= PRIMARY_MAX)
        return IsMux() && ChosenCode(sources[SOURCE_PRIMARY], sourcesRead[SOURCE_PRIMARY]) < kFirstNormalisedSource;
    return ChosenCode(sources[SOURCE_ALTERNATIVE], sourcesRead[SOURCE_ALTERNATIVE]) < kFirstNormalisedSource;
}

void DlgAnalogOut::EnableEntryControls(bool valid) {
    for (jwxCombo* source : sources) source->Enable(valid);
    for (int f = PRIMARY_MIN; f <= ALTERNATIVE_MAX; ++f) fields[f]->Enable(valid && IsPairUsed(Field(f)));
    fields[LOWER_LIMIT]->Enable(valid);
    fields[UPPER_LIMIT]->Enable(valid);
}

bool DlgAnalogOut::ValidateEntries() {
    for (int f = PRIMARY_MIN; f <= ALTERNATIVE_MAX; ++f) {
        DecimalValue value;
        // Only enabled fields are checked, and the parsed values are thrown away, because
        // WriteEntry reads the fields again.
        if (fields[f]->IsEnabled() && !TakeDecimalValue(fields[f], &value)) return false;
    }
    for (Field f : {LOWER_LIMIT, UPPER_LIMIT}) {
        double value = 0;
        if (fields[f]->IsEnabled() &&
            !TakeNumberInRange(fields[f], kLowestLimit, kHighestLimit, U8("Błąd zakresu liczby: -0.010 .. +1.020"),
                               &value))
            return false;
    }
    return true;
}

int16_t DlgAnalogOut::FieldLimit(Field field) const {
    double value = 0;
    // A limit that cannot be parsed falls back on the limit read.
    if (!ParseDecimalText(fields[field]->GetValue(), &value)) return limitsRead[field - LOWER_LIMIT];
    // Example: "0.5" gives 500, and "-0.010" gives -10.4999, which truncates to -10.
    return static_cast<int16_t>(RoundHalfAway(value * 1000));
}

int DlgAnalogOut::WriteEntry() {
    uint8_t record[3];
    for (int i = 0; i < 3; ++i) record[i] = static_cast<uint8_t>(ChosenCode(sources[i], sourcesRead[i]));
    DecimalValue decimals[4];
    int count = 0;
    // A multiplexer gives four decimals and an output two, in field order. A disabled field still
    // gives its value read while it is left as shown.
    for (int f = IsMux() ? PRIMARY_MIN : ALTERNATIVE_MIN; f <= ALTERNATIVE_MAX; ++f)
        decimals[count++] = FieldDecimal(fields[f]);
    const int16_t limits[2] = {FieldLimit(LOWER_LIMIT), FieldLimit(UPPER_LIMIT)};
    return write(Owner(), GetCurrentEntry(), record, decimals, limits);
}

wxString DlgAnalogOut::SavePrompt() const {
    // The prompt numbers the entry from one, as EntryName does.
    return wxString::Format(U8("Zmiany w konfiguracji wyjścia #%d nie zostały zapisane.\nZapisać?"),
                            GetCurrentEntry() + 1);
}
