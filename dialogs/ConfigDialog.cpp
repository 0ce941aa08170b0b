/*
 * Builds the frame shared by the configuration dialogs and the checks their results pass through.
 * The constructor makes an outer vertical sizer holding one captioned box. Rows go into that box,
 * and FinishLayout then adds the buttons and installs the sizer on the window, so it must come
 * after every row. List bindings from MakeList and decimal fields shown by ShowDecimal are
 * recorded in member vectors. The end of the dialog walks the list bindings, and the Take methods
 * use the decimal records so that an untouched field returns its value read exactly.
 */
#include "dialogs/ConfigDialog.h"

#include <wx/statbox.h>

#include <algorithm>

#include "comm/NumberText.h"
#include "widgets/FieldWidth.h"
#include "widgets/FramedBox.h"
#include "widgets/LayoutHelpers.h"
#include "widgets/MesgBox.h"
#include "widgets/OkCancelButtons.h"
#include "widgets/jwxCombo.h"

ConfigDialog::ConfigDialog(wxWindow* parent, const wxString& title, const wxString& caption, long style,
                           wxWindowID id)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, style, wxASCII_STR("dialog")) {
    // The sizer is only installed on the window in FinishLayout, once every row exists.
    outer = new wxBoxSizer(wxVERTICAL);
    box = new wxStaticBoxSizer(new FramedBox(this, wxID_ANY, caption), wxVERTICAL);
    outer->Add(box, 0, wxEXPAND | wxALL, 1);
}

ConfigDialog::~ConfigDialog() = default;

wxBoxSizer* ConfigDialog::AddCustomRow() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    box->Add(row, 0, wxEXPAND);
    return row;
}

wxStaticText* ConfigDialog::MakeCaption(const wxString& text) {
    auto* caption = new wxStaticText(this, wxID_ANY, text);
    captions.push_back(caption);
    return caption;
}

wxBoxSizer* ConfigDialog::AddRow(const wxString& caption, wxWindow* control, bool withCaption) {
    wxBoxSizer* row = AddCustomRow();
    if (withCaption) row->Add(MakeCaption(caption), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(control, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    return row;
}

jwxCombo* ConfigDialog::MakeCombo(const std::vector<wxString>& items) {
    return new jwxCombo(this, wxID_ANY, static_cast<int>(items.size()), items.data(), wxCB_READONLY);
}

jwxCombo* ConfigDialog::MakeList(const std::vector<wxString>& items, int codeRead, int* result) {
    jwxCombo* list = MakeCombo(items);
    // The binding is kept so that TakeChoiceResults can store the chosen code once the dialog
    // ends.
    list->SelectValue(codeRead);
    lists.push_back({list, codeRead, result});
    return list;
}

int ConfigDialog::ChosenCode(const jwxCombo* list, int codeRead) {
    const int chosen = list->GetSelectedValue();
    // A negative value means nothing is selected, so the code read is returned: with codeRead 7
    // and no selection, the result stays 7.
    return chosen < 0 ? codeRead : chosen;
}

wxTextCtrl* ConfigDialog::MakeText(const wxString& text, int width, const std::vector<wxString>& widest) {
    auto* field = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxSize(width, -1));
    // Widening applies only to fields of a fixed positive width that were given widest texts; a
    // width of -1 keeps the toolkit's size.
    if (width > 0 && !widest.empty()) SetFieldWidth(field, widest, width);
    return field;
}

std::vector<wxString> ConfigDialog::WidestDecimalTexts(DecimalForm form) {
    if (form == DecimalForm::READOUT) return {wxASCII_STR("-10000"), wxASCII_STR("-32768")};
    return {wxASCII_STR("-3276.8"), wxASCII_STR("-32.768")};
}

namespace {
wxString DecimalFieldText(const DecimalValue& value, bool readoutForm) {
    // The read-out form goes through a double at a width of four characters; the stored form
    // formats the packed value itself.
    if (readoutForm) return FormatFixedWidth(decimal_to_double(value), 4);
    char buffer[kDecimalTextSize];
    return wxString::FromAscii(decimal_format(0, value, buffer));
}
}  // namespace

wxTextCtrl* ConfigDialog::MakeDecimalText(const DecimalValue& valueRead, int width, DecimalForm form) {
    // The field is created empty so that ShowDecimal records the text exactly as the field then
    // holds it.
    wxTextCtrl* field = MakeText(wxString(), width, WidestDecimalTexts(form));
    ShowDecimal(field, valueRead, form);
    return field;
}

void ConfigDialog::ShowDecimal(wxTextCtrl* field, const DecimalValue& valueRead, DecimalForm form) {
    // Dropping any older entry first keeps at most one entry per field, so FindShownDecimal always
    // finds the current one.
    ClearDecimal(field);
    field->ChangeValue(DecimalFieldText(valueRead, form == DecimalForm::READOUT));
    // The recorded text is read back from the control, so a later comparison with GetValue matches
    // while the user leaves the field alone. ChangeValue sends no text event.
    shownDecimals.push_back({field, field->GetValue(), valueRead});
}

void ConfigDialog::ClearDecimal(wxTextCtrl* field) {
    shownDecimals.erase(std::remove_if(shownDecimals.begin(), shownDecimals.end(),
                                       [field](const ShownDecimal& shown) { return shown.field == field; }),
                        shownDecimals.end());
    field->ChangeValue(wxString());
}

const ConfigDialog::ShownDecimal* ConfigDialog::FindShownDecimal(const wxTextCtrl* field) const {
    // The returned pointer points into shownDecimals and stays valid only until that vector next
    // changes.
    for (const ShownDecimal& shown : shownDecimals)
        if (shown.field == field) return &shown;
    return nullptr;
}

DecimalValue ConfigDialog::FieldDecimal(const wxTextCtrl* field) const {
    const ShownDecimal* shown = FindShownDecimal(field);
    // Example: a field shown as "21.5" and left alone gives the value read bit for bit. A typed
    // "abc" also gives the value read. After ClearDecimal, "abc" gives DecimalValue{}.
    if (shown && shown->text == field->GetValue()) return shown->valueRead;
    DecimalValue typed;
    if (ParseDecimalValueText(field->GetValue(), &typed)) return typed;
    return shown ? shown->valueRead : DecimalValue{};
}

void ConfigDialog::FinishLayout(bool alignCaptions, bool withCancel) {
    // A single caption has nothing to align with.
    if (alignCaptions && captions.size() >= 2) AlignLabelWidths(static_cast<int>(captions.size()), captions.data(), 0);
    outer->Add(0, 1, 1);  // takes the extra height when the dialog grows
    outer->Add(CreateOkCancelButtons(this, withCancel), 0, wxEXPAND | wxALL, 6);
    SetSizer(outer);
    // The fitted size also becomes the minimum size, so the resizable dialog cannot shrink below
    // its rows.
    outer->SetSizeHints(this);
    Centre(wxBOTH);
}

int ConfigDialog::ShowModal() {
    // TakeChoiceResults runs whatever the return code, so the bound results are written after
    // Cancel as well.
    const int result = wxDialog::ShowModal();
    TakeChoiceResults();
    return result;
}

void ConfigDialog::TakeChoiceResults() {
    // The lists are stored first, then the dialog's own TakeChoices runs.
    for (const ListResult& entry : lists) *entry.result = ChosenCode(entry.list, entry.codeRead);
    TakeChoices();
}

bool ConfigDialog::TransferDataFromWindow() {
    // The base class's validators run first; if they fail, no result is touched.
    if (!wxDialog::TransferDataFromWindow()) return false;
    TakeChoiceResults();
    // Returning false keeps the dialog open, and the list results written just before stay
    // written.
    return TakeResults();
}

void ConfigDialog::RefuseEntry(wxTextCtrl* field, const wxString& message) {
    field->SetFocus();
    // The range (-1, -1) selects the whole text, so typing replaces it.
    field->SetSelection(-1, -1);
    MesgBox(this, message, wxString::FromUTF8("Błąd"), wxOK | wxICON_EXCLAMATION);
}

namespace {
wxString NumberMessage() { return wxString::FromUTF8("Błąd zapisu liczby"); }
}  // namespace

bool ConfigDialog::TakeNumber(wxTextCtrl* field, double* out) {
    if (ParseDecimalText(field->GetValue(), out)) return true;
    RefuseEntry(field, NumberMessage());
    return false;
}

bool ConfigDialog::TakeNumberInRange(wxTextCtrl* field, double min, double max, const wxString& rangeMessage,
                                     double* out) {
    double value = 0;
    if (!TakeNumber(field, &value)) return false;
    // The negated form counts both ends as inside: with [0, 1.999], 1.999 passes and 2.0 is
    // refused.
    if (!(value >= min && value <= max)) {
        RefuseEntry(field, rangeMessage);
        return false;
    }
    *out = value;
    return true;
}

namespace {
// "Błąd zakresu liczby: 0.0 - 6553.5": the range of a count of 1/scale units, in those units.
wxString CountRangeMessage(double scale, unsigned long max) {
    int places = 0;
    // One decimal place for each factor of ten in scale: a scale of 1 gives none, 10 gives one,
    // 100 gives two.
    for (double step = scale; step >= 10; step /= 10) ++places;
    // Example: scale 10 and max 255 give "Błąd zakresu liczby: 0.0 - 25.5".
    return wxString::FromUTF8("Błąd zakresu liczby: ") + wxString::FromCDouble(0.0, places) + wxASCII_STR(" - ") +
           wxString::FromCDouble(static_cast<double>(max) / scale, places);
}
}  // namespace

bool ConfigDialog::TakeScaledCount(wxTextCtrl* field, double scale, unsigned long max, unsigned long* out) {
    double value = 0;
    if (!TakeNumber(field, &value)) return false;
    // Checked before rounding, so a number of any length cannot reach the conversion.
    const bool fits = value >= 0 && value * scale < static_cast<double>(max) + 1;
    // Example with scale 10 and max 255: "25.54" gives 255.4, which is below 256 and rounds to
    // 255, so it is accepted. "25.56" rounds to 256 and is refused. "-1" fails the sign check and
    // gets -1.
    const long count = fits ? RoundHalfAway(value * scale) : -1;
    if (count < 0 || static_cast<unsigned long>(count) > max) {
        RefuseEntry(field, CountRangeMessage(scale, max));
        return false;
    }
    *out = static_cast<unsigned long>(count);
    return true;
}

bool ConfigDialog::TakeInteger(wxTextCtrl* field, long* out) {
    if (ParseIntegerText(field->GetValue(), out)) return true;
    RefuseEntry(field, NumberMessage());
    return false;
}

bool ConfigDialog::TakeDecimalValue(wxTextCtrl* field, DecimalValue* out) {
    const ShownDecimal* shown = FindShownDecimal(field);
    // The first step is the same as in FieldDecimal, but an unparsable typed text is refused
    // instead of falling back on the value read.
    if (shown && shown->text == field->GetValue()) {
        *out = shown->valueRead;
        return true;
    }
    if (ParseDecimalValueText(field->GetValue(), out)) return true;
    RefuseEntry(field, NumberMessage());
    return false;
}

bool ConfigDialog::TakeDecimalValues(wxTextCtrl* const fields[], int count, DecimalValue out[]) {
    // Values are gathered in a staging vector so that out stays untouched when any field fails. A
    // count of zero or less takes nothing and succeeds.
    std::vector<DecimalValue> values(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
        if (!TakeDecimalValue(fields[i], &values[i])) return false;
    std::copy(values.begin(), values.end(), out);
    return true;
}
