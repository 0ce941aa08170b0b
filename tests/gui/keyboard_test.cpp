// The program worked with the keyboard alone, keys sent through the X server: the regulator
// selector walked with the arrow keys, the live editors' lists walked and chosen with keys, and
// the focus coming back after every wait window. With no window manager the display gives the
// keyboard to the window under the pointer, so each test first puts the pointer over the window
// it types into.
#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <vector>

#include "app/FrameIds.h"
#include "support/core_EventWait.h"
#include "support/gui_ModalAnswer.h"
#include "support/gui_RegulatorFixture.h"
#include "support/gui_ScreenWait.h"

namespace {

using Codes = std::vector<uint16_t>;

wxListBox* EntryList(wxDialog* dialog) { return ConfigFixture::ChildrenOf<wxListBox>(dialog).at(0); }

// Puts the pointer inside window's top-left corner, so that the keys go to its top-level window.
void PointAt(wxWindow* window) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->GetScreenPosition() + wxPoint(4, 4));
}

void Press(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator keys;
    keys.Char(key, modifiers);
}

class KeyboardTest : public RegulatorFixture {
protected:
    // The regulator type parameters read since the requests were last cleared.
    Codes TypeReads() const {
        Codes types;
        for (uint16_t code : Reads())
            if (code >= 211 && code <= 214) types.push_back(code);
        return types;
    }
    wxWindow* Selector(int id) const { return frame->FindWindow(id); }
};

// Tab reaches the selector, and each Left chooses the channel before: its type is read, its view
// shown, and the keyboard stays on the selector for the next key.
TEST_F(KeyboardTest, SelectorIsWalkedWithTheArrowKeys) {
    Connect();
    frame->Raise();
    ASSERT_TRUE(WaitUntilPainted(frame));
    PointAt(frame->GetMainPanel());
    Press(WXK_TAB);
    ASSERT_TRUE(WaitUntilFocused(Selector(ID_REG_NONE)));
    const Codes expected = {214, 213, 212};
    for (size_t step = 1; step <= expected.size(); ++step) {
        SCOPED_TRACE(step);
        const int channel = 4 - static_cast<int>(step);  // R4, R3, R2 (indices 3, 2, 1)
        Press(WXK_LEFT);
        ASSERT_TRUE(RunLoopUntil([&] { return TypeReads().size() == step; }, 5000)) << "the key did not choose";
        EXPECT_TRUE(WaitUntilFocused(Selector(ID_REG_1 + channel)));
    }
    EXPECT_EQ(TypeReads(), expected);
    EXPECT_EQ(frame->GetSelectedRegulator(), 1);
}

// Tab from OK reaches the list and reads its first entry; Down walks on, one entry a press,
// without a question or a write. Return on the list presses the default button.
TEST_F(KeyboardTest, RelayListIsWalkedWithTabAndDown) {
    Connect();
    ModalAnswer answer;
    answer.Expect([&](wxDialog* dialog) {
        wxTimer fallback;  // ends the run should a key do nothing
        fallback.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (dialog->IsModal()) dialog->EndModal(wxID_ABORT);
        });
        fallback.StartOnce(20000);
        EXPECT_TRUE(WaitUntilPainted(dialog));
        PointAt(dialog);
        EXPECT_TRUE(WaitUntilFocused(dialog->FindWindow(wxID_OK)));
        Press(WXK_TAB);
        for (size_t entry = 0; entry < 3; ++entry) {
            SCOPED_TRACE(entry);
            if (entry > 0) Press(WXK_DOWN);
            EXPECT_TRUE(RunLoopUntil([&] { return Reads().size() == 3 * (entry + 1); }, 5000));
            EXPECT_TRUE(WaitUntilFocused(EntryList(dialog)));
        }
        Press(WXK_RETURN);
        EXPECT_TRUE(RunLoopUntil([&] { return !dialog->IsModal(); }, 5000)) << "Return did not press OK";
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        return wxID_NONE;
    });
    RunMenu(ID_RELAY_CONF);
    EXPECT_EQ(Reads(), (Codes{215, 865, 864, 216, 867, 866, 217, 869, 868}));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(answer.Records().size(), 1u);  // the editor alone: no question
}

}  // namespace
