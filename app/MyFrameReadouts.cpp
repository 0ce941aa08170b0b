// The live read-outs: the boxes that match the connected panel's hardware, built for each
// panel (a connection that finds other boards gets new boxes), the decoding of every pushed
// report into their texts, and the reports switched on again after something switched them off.
#include <wx/log.h>
#include <wx/statbox.h>

#include "app/MyFrame.h"
#include "comm/PanelClient.h"
#include "comm/PanelEvents.h"
#include "comm/RegulatorStatus.h"
#include "comm/ReplyRecord.h"
#include "comm/ValueEncoding.h"
#include "regulators/RegX.h"
#include "widgets/FramedBox.h"
#include "widgets/LayoutHelpers.h"
#include "widgets/MesgBox.h"
#include "widgets/jwxNVUDisp.h"

namespace {
// Turns the file's UTF-8 literals into wxString for captions, units and texts.
wxString U8(const char* text) { return wxString::FromUTF8(text); }

// Compared with m_inputConfig[0]. Any other value builds no input box and makes UpdateReadouts
// ignore the thermometer and analog input reports.
enum InputBoardKind { INPUT_THERMOMETERS = 1, INPUT_ANALOG = 2 };
// Compared with m_slotConfig[slot] for each of the two slots.
enum SlotKind { SLOT_ANALOG_OUTPUT = 1, SLOT_BUS_INPUT = 2 };

// Worked indices: output box 1 uses 8 and 10, and bus slot 1 parameter 3 uses 12 + 4 + 2 = 18.
// Inputs take 0 to 7. Each bus slot's fourth index is never filled.
constexpr int kAnalogOutputReadout = 8;   // 8 + n: output value, 10 + n: normalised
constexpr int kNormalisedReadout = 10;
constexpr int kBusReadout = 12;           // 12 + 4 * slot + parameter

wxString FixedWidth(double value) { return FormatFixedWidth(value, 4); }
}  // namespace

// Stores each read-out at a fixed index of m_readouts, so UpdateReadouts can address it by number
// alone. Boxes go into m_readoutSizer in this order: the input box, the analog outputs, then the
// bus inputs. m_readoutsBuilt is set only after FitToPanel.
void MyFrame::BuildReadoutPanel() {
    // The sample text and unit sample are passed to the display when it is made. The display is
    // stored at its index and also returned, so it can be added straight to a sizer.
    auto newReadout = [this](int index, const wxString& caption, const char* sample, const wxString& unitSample) {
        m_readouts[index] = new jwxNVUDisp(m_mainPanel, caption, wxString::FromUTF8(sample), unitSample, 0, 0, 0, 1, 1);
        return m_readouts[index];
    };
    auto newBox = [this](const wxString& caption) {
        auto* box = new wxStaticBoxSizer(new FramedBox(m_mainPanel, wxID_ANY, caption), wxVERTICAL);
        m_readoutSizer->Add(box, 0, wxALL, 5);
        return box;
    };

    switch (m_inputConfig[0]) {
        case INPUT_THERMOMETERS: {
            wxStaticBoxSizer* box = newBox(U8("We termometrów Pt"));
            const wxString degreesSample = U8("Â°C");
            box->Add(newReadout(0, U8("temperatura "), "XXX,XX", degreesSample), 0, wxEXPAND);
            box->Add(newReadout(1, U8("temperatura2 "), "XXX,XX", degreesSample), 0, wxEXPAND);
            box->Add(newReadout(2, U8("wilgotność "), "XXX,XX", U8("%")), 0, wxEXPAND);
            // The lowest temperature the 16-bit field carries.
            for (int i = 0; i < 2; ++i) m_readouts[i]->FitValueText(FormatDecimal(-32768 * 0.01, 2));
            AlignReadoutWidths(3, m_readouts, 5);
            // The real units are set after AlignReadoutWidths, so the widths come from the samples
            // given above.
            m_readouts[0]->SetUnitText(U8("°C"));
            m_readouts[1]->SetUnitText(U8("°C"));
            m_readouts[2]->SetUnitText(U8("%"));
            break;
        }
        case INPUT_ANALOG: {
            wxStaticBoxSizer* box = newBox(U8("We analogowe"));
            // Each row pairs the current at index n - 1 with a second value at n + 3. For example,
            // n = 2 fills 1 and 5. Reports 0xA0 and 0xA1 write these two columns.
            for (int n = 1; n <= 4; ++n) {
                auto* row = new wxBoxSizer(wxHORIZONTAL);
                box->Add(row);
                row->Add(newReadout(n - 1, wxString::Format(wxASCII_STR("We #%d"), n), "XX,XX", U8("mA")), 0,
                         wxEXPAND);
                row->Add(newReadout(n + 3, wxEmptyString, "XX,XXX", wxEmptyString), 0, wxEXPAND | wxLEFT, 4);
            }
            // Only the left column (indices 0 to 3) is aligned.
            AlignReadoutWidths(4, m_readouts, 5);
            break;
        }
        default:
            break;
    }

    // n counts the output boxes built so far, not the slot. If only slot 1 holds an output, it
    // still gets n = 0, indices 8 and 10, and the caption "#1".
    int analogOutputs = 0;
    for (int slot = 0; slot < 2; ++slot) {
        if (m_slotConfig[slot] != SLOT_ANALOG_OUTPUT) continue;
        int n = analogOutputs++;
        wxStaticBoxSizer* box = newBox(wxString::Format(wxASCII_STR("Wy analgowe #%d"), n + 1));
        auto* column = new wxBoxSizer(wxVERTICAL);
        box->Add(column);
        column->Add(newReadout(kAnalogOutputReadout + n, U8("Wy analogowe"), "XX,XX", wxEmptyString), 0, wxEXPAND);
        column->Add(newReadout(kNormalisedReadout + n, U8("Znormalizowane"), "XX,XX", U8(" %")), 0, wxEXPAND);
        m_readouts[kNormalisedReadout + n]->SetUnitText(U8("%"));
        jwxNVUDisp* pair[2] = {m_readouts[kAnalogOutputReadout + n], m_readouts[kNormalisedReadout + n]};
        AlignReadoutWidths(2, pair, 5);
    }

    for (int slot = 0; slot < 2; ++slot) {
        if (m_slotConfig[slot] != SLOT_BUS_INPUT) continue;
        wxStaticBoxSizer* box = newBox(wxString::Format(wxASCII_STR("We T500 #%d"), slot + 1));
        auto* column = new wxBoxSizer(wxVERTICAL);
        box->Add(column);
        // Bus boxes use the slot itself. Slot 1 starts at 12 + 4 = 16, even when slot 0 built
        // nothing.
        int first = kBusReadout + 4 * slot;
        for (int p = 0; p < 3; ++p) {
            column->Add(newReadout(first + p, wxString::Format(wxASCII_STR("Param #%d"), p + 1), "XX,XXX",
                                   wxEmptyString),
                        0, wxEXPAND);
        }
        AlignReadoutWidths(3, m_readouts + first, 5);
    }

    FitToPanel();
    m_readoutsBuilt = true;
}

// Only report events are handled, and other kinds return before their client data is touched. The
// ReplyRecord is deleted here once used, also while closing.
void MyFrame::OnPanelData(wxCommandEvent& event) {
    if (event.GetInt() != PANEL_EV_REPORT) return;
    auto* record = static_cast<ReplyRecord*>(event.GetClientData());
    if (!m_closing) {
        // Noting the arrival first resets the silence watch and brings back the status text of a
        // panel that was silent.
        NoteReportArrived();
        UpdateReadouts(record);
    }
    delete record;
}

void MyFrame::UpdateReadouts(const ReplyRecord* record) {
    // A record arriving after disconnection changes nothing.
    if (!m_connected || !record) return;
    // Writes only to read-outs that were built.
    auto setValue = [this](int index, const wxString& text) {
        if (m_readouts[index]) m_readouts[index]->SetValueText(text);
    };
    auto setUnit = [this](int index, const wxString& text) {
        if (m_readouts[index]) m_readouts[index]->SetUnitText(text);
    };
    const int kind = record->GetKind();
    const int code = record->GetCode();
    const int fields = record->GetFieldCount();
    auto F = [record](int i) { return record->GetUnsigned(i); };

    // Kind 3 with code 0 is the clock. One field shows an error in the time read-out. Two fields
    // give the date and time from field 1. Other field counts are ignored.
    if (kind == 3) {
        if (code != 0x00 || fields < 1) return;
        if (fields == 1) {
            setValue(kClockTimeReadout, U8("błąd"));
        } else if (fields == 2) {
            char date[kClockTextSize];
            char time[kClockTextSize];
            setValue(kClockDateReadout, wxString::FromUTF8(clock_format_date(F(1), date)));
            setValue(kClockTimeReadout, wxString::FromUTF8(clock_format_time(F(1), time)));
        }
        return;
    }
    if (kind != 2) return;

    // Temperatures are signed hundredths: -1234 shows as -12.34. Humidity is unsigned hundredths
    // shown with one decimal, so 4567 becomes 45.67 formatted to one place.
    if (code == 0x02) {
        if (m_inputConfig[0] != INPUT_THERMOMETERS) return;
        setValue(0, FormatDecimal(record->GetSigned(1) * 0.01, 2));
        setValue(1, FormatDecimal(record->GetSigned(2) * 0.01, 2));
        setValue(2, FormatDecimal(F(3) * 0.01, 1));
    } else if (code == 0x97) {
        if (fields != 1) return;
        uint32_t mask = F(0);
        // Bit i sets relay read-out i. Mask 0x05 shows X - X - - - -.
        for (int i = 0; i < 7; ++i) setValue(kRelayReadout + i, wxASCII_STR((mask >> i) & 1 ? "X" : "-"));
    } else if (code == 0xA0) {
        // Field 1 holds the error bits. Input n has its type at 3n + 2 and its raw value at 3n +
        // 4, so input 3 reads fields 11 and 13; the 14-field check covers the last one.
        if (m_inputConfig[0] != INPUT_ANALOG || fields != 14) return;
        uint32_t errors = F(1);
        for (int n = 0; n < 4; ++n) {
            if ((errors >> n) & 1) {
                setValue(n, wxASCII_STR("---"));
                continue;
            }
            uint32_t type = F(3 * n + 2);
            double raw = F(3 * n + 4);
            // Type 1 is thousandths of a volt, type 2 ten-thousandths, and type 3 thousandths of a
            // milliamp. Raw 12345 of type 3 becomes 12.345, shown with two decimals.
            switch (type) {
                case 1:
                    setValue(n, FormatDecimal(raw * 0.001, 2));
                    setUnit(n, wxASCII_STR("V"));
                    break;
                case 2:
                    setValue(n, FormatDecimal(raw * 0.0001, 3));
                    setUnit(n, wxASCII_STR("V"));
                    break;
                case 3:
                    setValue(n, FormatDecimal(raw * 0.001, 2));
                    setUnit(n, wxASCII_STR("mA"));
                    break;
                default:
                    setValue(n, wxEmptyString);
                    setUnit(n, wxASCII_STR("-"));
                    break;
            }
        }
    } else if (code == 0xA1) {
        // Fields 2 to 5 fill read-outs 4 to 7, each blanked by its bit in field 1.
        if (m_inputConfig[0] != INPUT_ANALOG || fields != 6) return;
        uint32_t errors = F(1);
        for (int n = 0; n < 4; ++n) {
            setValue(4 + n, (errors >> n) & 1 ? wxASCII_STR("---") : FixedWidth(record->GetDecimal(n + 2)));
        }
    } else if (code == 0xA2) {
        if (fields < 6) return;
        uint32_t slot = F(0);
        // The range check comes before m_slotConfig is indexed.
        if (slot > 1 || m_slotConfig[slot] != SLOT_BUS_INPUT) return;
        uint32_t errors = F(3);
        // At most three values per slot, since only three read-outs were built for each slot.
        uint32_t count = F(4) < 3 ? F(4) : 3;
        for (uint32_t p = 0; p < count; ++p) {
            int index = kBusReadout + 4 * static_cast<int>(slot) + static_cast<int>(p);
            setValue(index, (errors >> p) & 1 ? wxASCII_STR("---") : FixedWidth(record->GetDecimal(p + 5)));
        }
    } else if (code >= 0xA4 && code <= 0xAC) {
        // The report goes to the regulator panel only when field 0 names the selected regulator.
        if (!IsRegulatorReport(2, code, fields)) return;
        if (m_regPanel && static_cast<int>(F(0)) == m_selectedReg) m_regPanel->OnStatus(2, code, record);
    } else if (code == 0xB3) {
        if (fields < 3) return;
        uint32_t position = F(0);
        bool shown = (position == 0 && (m_slotConfig[0] == SLOT_ANALOG_OUTPUT || m_slotConfig[1] == SLOT_ANALOG_OUTPUT)) ||
                     (position == 1 && m_slotConfig[1] == SLOT_ANALOG_OUTPUT);
        if (!shown) return;
        setValue(kAnalogOutputReadout + position, FixedWidth(record->GetFloat(1)));
        // The normalised value is a fraction shown in percent: 0.4567 becomes 45.67 formatted to
        // one decimal.
        setValue(kNormalisedReadout + position, FormatDecimal(record->GetFloat(2) * 100, 1));
    }
}

// True when the reports were switched on again, or when there is no connected panel, in which case
// SetMode is never called. False only when the switch failed and the panel is still connected.
bool MyFrame::ResumeReports() {
    auto panelConnected = [this] { return !m_closing && m_connected && m_client->GetState() == CLIENT_STARTED; };
    const bool resumed = !panelConnected() || m_client->SetMode(PanelClient::kReportsOn);
    // Reports are expected from now on, also when the switch failed: a panel that did not answer
    // it shows as silent once the watch's limit has passed.
    RestartSilenceWatch();
    if (resumed) return true;
    wxLogWarning(wxASCII_STR("Pushed reports not restarted"));
    // A link lost meanwhile has been told on its own road (the window closes or shows no panel).
    if (!panelConnected()) return true;
    // The values shown would stand still while they look live.
    BlankReadouts();
    return false;
}

// The caller chooses the caption. The text is the same for every caller.
void MyFrame::TellReportsNotResumed(const wxString& caption) {
    MesgBox(this, U8("Nie udało się ponownie włączyć odczytów z urządzenia"), caption, wxOK | wxICON_EXCLAMATION);
}
