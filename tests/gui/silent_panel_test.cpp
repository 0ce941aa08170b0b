// A panel that stops answering while its port stays open (power or line gone behind the serial
// converter), and a serial driver that dies: with the real main window against the simulated
// panel, no value from before may stand on the screen as if it were live.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameIds.h"
#include "comm/PanelClient.h"
#include "regulators/Reg2.h"
#include "support/core_EventWait.h"
#include "support/gui_GeometryCheck.h"
#include "support/gui_RegulatorFixture.h"
#include "support/gui_ScreenPixels.h"
#include "support/gui_ScreenWait.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kSilent = "Panel nie odpowiada";

// True when the value part shows any text on the screen: some pixel differs from its
// background.
bool ScreenShowsValue(const jwxNVUDisp* readout) {
    const wxImage pixels = ScreenPixels(readout->GetValueWindow());
    if (!pixels.IsOk()) return true;
    const wxColour background = DominantColour(pixels);
    return FurthestColour(pixels, background) != background;
}

class SilentPanelTest : public RegulatorFixture {
protected:
    // Connected to a panel that pushes its readings every period, regulator channels included,
    // with R2 (PID) and its "Algorytm" box shown, once every live value has been filled.
    void ConnectWithLiveReports() {
        auto period = std::make_shared<int>(0);
        panel.SetReportSource([period] { return sim::LiveReports((*period)++); });
        panel.SetPlayRegulators(true);
        panel.SetReportPeriodMs(250);
        Connect();
        Select(ID_REG_1 + 1);
        ASSERT_NE(dynamic_cast<Reg2*>(View()), nullptr);
        ClickViewButton(RegX::ID_ALGORITHM);
        ASSERT_TRUE(RunLoopUntil([this] { return AllShowValues(); }, 5000)) << Joined(LiveTexts());
        panel.ClearRequests();
    }

    // The value read-outs the reports keep up to date: the main window's (every one built) and
    // the view's (PV, Strefa, SP, AL, AH, outputs, the PID internals and servo lines).
    std::vector<jwxNVUDisp*> LiveReadouts() const {
        std::vector<jwxNVUDisp*> readouts;
        for (int i = 0; i < MyFrame::kReadoutCount; ++i)
            if (jwxNVUDisp* readout = frame->GetReadout(i)) readouts.push_back(readout);
        if (auto* pid = dynamic_cast<Reg2*>(View())) {
            for (jwxNVUDisp* readout : {pid->PvReadout(), pid->ZoneReadout(), pid->SpReadout(), pid->AlReadout(),
                                        pid->AhReadout(), pid->OutputReadout(0), pid->OutputReadout(1)})
                readouts.push_back(readout);
            for (int i = 0; i < Reg2::kInternalCount; ++i) readouts.push_back(pid->InternalReadout(i));
            readouts.push_back(pid->StatusLine(0));
        }
        return readouts;
    }
    std::vector<std::string> LiveTexts() const {
        std::vector<std::string> texts;
        for (const jwxNVUDisp* readout : LiveReadouts()) texts.push_back(Value(readout));
        return texts;
    }
    bool AllShowValues() const {
        for (const std::string& text : LiveTexts())
            if (text.empty()) return false;
        return View() != nullptr;
    }
    bool AllBlank() const {
        for (const std::string& text : LiveTexts())
            if (!text.empty()) return false;
        return true;
    }
    // Each read-out's value part on the screen: blank (no text pixel) or showing a value.
    bool ScreenAll(bool showing) const {
        for (const jwxNVUDisp* readout : LiveReadouts())
            if (ScreenShowsValue(readout) != showing) return false;
        return true;
    }
    static std::string Joined(const std::vector<std::string>& texts) {
        std::string joined;
        for (const std::string& text : texts) joined += "[" + text + "]";
        return joined;
    }
};

// The panel falls silent: after the limit every live value goes blank on the screen and the
// status bar says the panel does not answer, while a dialog open meanwhile stays as it was and
// the connection is kept; its next reports bring the values and its status text back, with no
// request sent meanwhile.
TEST_F(SilentPanelTest, SilentPanelBlanksEveryLiveValueUntilItsReportsReturn) {
    ASSERT_NO_FATAL_FAILURE(ConnectWithLiveReports());
    const std::string identity = StatusText();
    ASSERT_EQ(identity.rfind("Panel QM-352, ver. 3.5", 0), 0u) << identity;

    ModalAnswer answer;
    Clock::time_point silentAt;
    long blankAfterMs = -1;
    answer.Expect([&](wxDialog* dialog) {
        std::vector<int> shown;
        for (jwxCombo* list : Lists(dialog)) shown.push_back(list->GetSelection());
        silentAt = Clock::now();
        panel.SetMute(true);
        EXPECT_TRUE(RunLoopUntil([&] { return AllBlank() && StatusText() == kSilent; }, 9000))
            << Joined(LiveTexts()) << " / " << StatusText();
        blankAfterMs =
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - silentAt).count());
        EXPECT_TRUE(dialog->IsShown());
        std::vector<int> stillShown;
        for (jwxCombo* list : Lists(dialog)) stillShown.push_back(list->GetSelection());
        EXPECT_EQ(stillShown, shown);
        return static_cast<int>(wxID_CANCEL);
    });
    RunMenu(ID_DISP_LEDS);
    ASSERT_EQ(answer.Records().size(), 1u);
    // Not before several report periods have passed without one.
    EXPECT_GE(blankAfterMs, 3900);

    // Still silent with the dialog gone: the screen shows no value at all.
    EXPECT_TRUE(RunLoopUntil([&] { return ScreenAll(false); }, 3000));
    EXPECT_EQ(StatusText(), kSilent);
    EXPECT_TRUE(frame->IsConnected());
    EXPECT_EQ(frame->GetClient()->GetState(), CLIENT_STARTED);
    SaveWindowShot(frame, "silent panel, R2 with Algorytm");
    EXPECT_TRUE(LayoutIsSound(frame));

    panel.SetMute(false);
    EXPECT_TRUE(RunLoopUntil([&] { return AllShowValues() && StatusText() == identity; }, 5000))
        << Joined(LiveTexts()) << " / " << StatusText();
    EXPECT_TRUE(RunLoopUntil([&] { return ScreenAll(true); }, 3000));
    // Read-outs of the dialog only: nothing was asked of the silent panel, no reconnect.
    EXPECT_EQ(panel.RequestTexts(), (std::vector<std::string>{"028600e6", "028600e7"}));
}

// The serial driver dies: the values and the panel's name are gone from the window before its
// message is shown, as after a link closed by the proxy.
TEST_F(SilentPanelTest, DyingDriverBlanksTheWindowBeforeItsMessage) {
    ASSERT_NO_FATAL_FAILURE(ConnectWithLiveReports());
    ModalAnswer answer;
    std::vector<std::string> underTheMessage;
    std::string statusUnderTheMessage;
    answer.Expect([&](wxDialog*) {
        // The view goes with the panel it showed, once nothing waits below; until then it is blank.
        underTheMessage = LiveTexts();
        statusUnderTheMessage = StatusText();
        return static_cast<int>(wxID_OK);
    });
    panel.HangUpNow();
    ASSERT_TRUE(WaitFrameGone());
    ASSERT_EQ(Messages(answer.Records()), std::vector<std::string>{"Błąd w driverze obsługującym komunikację"});
    EXPECT_EQ(underTheMessage, std::vector<std::string>(underTheMessage.size(), "")) << Joined(underTheMessage);
    EXPECT_EQ(statusUnderTheMessage, "Brak połączenia z panelem");
}

}  // namespace
