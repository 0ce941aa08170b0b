/*
 * Edits one calibration value per 4-20 mA input, shown and entered in thousandths. The values are
 * converted only after every field passes its range check.
 */
#include "dialogs/DlgI420Calib.h"

#include "comm/NumberText.h"
#include "comm/ParamValue.h"

namespace {
wxString ThousandthsText(unsigned value) { return wxString::Format(wxASCII_STR("%.3f"), value * 0.001); }
}  // namespace

DlgI420Calib::DlgI420Calib(wxWindow* parent, const wxString& title, ParamValue** records, long style,
                           wxWindowID id)
    : ConfigDialog(parent, title, wxString::FromUTF8("Kalibracja wejść 4-20mA"), style, id) {
    for (int i = 0; i < kInputCount; ++i) {
        // The widest text is 65.535, the largest 16-bit value in thousandths.
        texts[i] = MakeText(ThousandthsText(records[i]->GetU16()), 60, {ThousandthsText(0xFFFF)});
        AddRow(wxString::Format(wxASCII_STR("We #%d"), i + 1), texts[i]);
    }
    FinishLayout();
}

bool DlgI420Calib::TakeResults() {
    const wxString rangeMessage = wxString::FromUTF8("Błąd zakresu liczby: 0.0 - 1.999");
    double values[kInputCount] = {};
    for (int i = 0; i < kInputCount; ++i)
        if (!TakeNumberInRange(texts[i], 0.0, 1.999, rangeMessage, &values[i])) return false;
    // Example: 1.2345 becomes 1234.5 and rounds to 1235.
    for (int i = 0; i < kInputCount; ++i) results[i] = static_cast<uint16_t>(RoundHalfAway(values[i] * 1000));
    return true;
}
