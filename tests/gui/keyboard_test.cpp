// The program worked with the keyboard alone, keys sent through the X server: the regulator
// selector walked with the arrow keys, the live editors' lists walked and chosen with keys, and
// the focus coming back after every wait window. With no window manager the display gives the
// keyboard to the window under the pointer, so each test first puts the pointer over the window
// it types into.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/FrameIds.h"
#include "dialogs/DlgAnalogOut.h"
#include "dialogs/LiveEditor.h"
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

// The dialog's child that has the focus (or holds the window that has it: a grid's cells).
wxWindow* FocusedChild(wxDialog* dialog) {
    for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
        if (focus->GetParent() == dialog) return focus;
    return nullptr;
}

// Presses Tab from start until the focus comes back to it, stops moving, or limit presses were
// made; where the focus went, in order, start first.
std::vector<wxWindow*> TabWalk(wxDialog* dialog, wxWindow* start, size_t limit = 16) {
    std::vector<wxWindow*> order{start};
    start->SetFocus();
    if (!WaitUntilFocused(start)) return order;
    for (size_t press = 0; press < limit; ++press) {
        wxWindow* before = FocusedChild(dialog);
        Press(WXK_TAB);
        if (!RunLoopUntil([&] { return FocusedChild(dialog) != before; }, 3000)) break;
        wxWindow* now = FocusedChild(dialog);
        if (now == start) break;
        // A read-only list's arrow button takes a stop of its own; the toolkit has no window for it.
        if (now) order.push_back(now);
    }
    return order;
}

// In the order they stand: top to bottom, then left to right (or, for side-by-side columns,
// left to right alone).
std::vector<wxWindow*> ByPosition(std::vector<wxWindow*> windows, bool columns = false) {
    std::stable_sort(windows.begin(), windows.end(), [columns](wxWindow* a, wxWindow* b) {
        const wxPoint pa = a->GetScreenPosition(), pb = b->GetScreenPosition();
        if (columns || pa.y == pb.y) return pa.x < pb.x;
        return pa.y < pb.y;
    });
    return windows;
}

// The controls that Tab may reach: shown, enabled, and of a radio group only the checked one.
template <class Control>
std::vector<wxWindow*> Reachable(wxDialog* dialog) {
    std::vector<wxWindow*> found;
    for (Control* control : ConfigFixture::ChildrenOf<Control>(dialog)) {
        if (!control->IsShown() || !control->IsEnabled()) continue;
        if (auto* radio = dynamic_cast<wxRadioButton*>(control); radio && !radio->GetValue()) continue;
        found.push_back(control);
    }
    return found;
}

std::vector<wxWindow*> Join(std::initializer_list<std::vector<wxWindow*>> parts) {
    std::vector<wxWindow*> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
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

    // From the freshly opened editor: the pointer over it, Tab from OK to the list (which reads
    // the first entry), then Down to entry.
    static void TabToEntry(wxDialog* dialog, int entry) {
        auto* editor = dynamic_cast<LiveEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(WaitUntilPainted(dialog));
        PointAt(dialog);
        EXPECT_TRUE(WaitUntilFocused(dialog->FindWindow(wxID_OK)));
        for (int step = 0; step <= entry; ++step) {
            Press(step == 0 ? WXK_TAB : WXK_DOWN);
            EXPECT_TRUE(RunLoopUntil([&] { return editor->GetCurrentEntry() == step; }, 5000));
        }
        EXPECT_TRUE(WaitUntilFocused(EntryList(dialog)));
    }
};

// Tab reaches the selector, and each Left chooses the channel before: its type is read, its view
// shown, and the keyboard stays on the selector for the next key; Tab goes on into the view.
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
    // On from the selector to the view's first button ("Zmiana..." of the header).
    wxWindow* change = nullptr;
    for (wxWindow* child : frame->GetMainPanel()->GetChildren())
        if (child->GetId() == 200 && child->IsShown()) change = child;
    ASSERT_NE(change, nullptr);
    Press(WXK_TAB);
    EXPECT_TRUE(WaitUntilFocused(change));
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

// "Zapisz" pressed from the keyboard writes and is disabled: the list takes the focus, so the
// next Down reads the next entry.
TEST_F(KeyboardTest, ListTakesTheFocusAfterZapisz) {
    Connect();
    ModalAnswer answer;
    answer.Expect([&](wxDialog* dialog) {
        TabToEntry(dialog, 0);
        SelectCode(Lists(dialog)[0], 3);
        wxWindow* save = dialog->FindWindow(wxID_APPLY);
        save->SetFocus();
        EXPECT_TRUE(WaitUntilFocused(save));
        Press(WXK_SPACE);
        EXPECT_TRUE(RunLoopUntil([&] { return Writes().size() == 3u; }, 5000));
        EXPECT_FALSE(save->IsEnabled());
        EXPECT_TRUE(WaitUntilFocused(EntryList(dialog)));
        Press(WXK_DOWN);
        EXPECT_TRUE(RunLoopUntil([&] { return Reads().size() == 6u; }, 5000)) << "Down did not reach the list";
        ModalAnswer::Click(dialog, wxID_OK);
        return wxID_NONE;
    });
    RunMenu(ID_RELAY_CONF);
    EXPECT_EQ(Writes(), (WriteList{{215, 3}, {865, 0}, {864, 0}}));
    EXPECT_EQ(answer.Records().size(), 1u);
}

// Tab goes through each dialog in the order its controls stand, and leaves none of them
// behind: the record's lists top to bottom (the switching input d stands below the
// alternative input), the logic gate's negations each before the input list below it, the
// normalisation grid pair by pair, the panel information grid on to OK. The regulator types
// dialog starts on the first channel.
TEST_F(KeyboardTest, TabFollowsTheLayout) {
    struct Case {
        int menu;
        // Brings the dialog to the state walked; the window the walk starts from.
        std::function<wxWindow*(wxDialog*)> prepare;
        std::function<std::vector<wxWindow*>(wxDialog*)> expected;
    };
    auto ok = [](wxDialog* dialog) { return std::vector<wxWindow*>{dialog->FindWindow(wxID_OK)}; };
    auto list = [](wxDialog* dialog) { return std::vector<wxWindow*>{EntryList(dialog)}; };
    const Case cases[] = {
        {ID_RELAY_CONF,
         [&](wxDialog* dialog) {
             TabToEntry(dialog, 0);
             return EntryList(dialog);
         },
         [&](wxDialog* dialog) { return Join({list(dialog), ByPosition(Reachable<jwxCombo>(dialog)), ok(dialog)}); }},
        {ID_ANALOG_OUT,
         [&](wxDialog* dialog) {
             TabToEntry(dialog, 3);
             return EntryList(dialog);
         },
         [&](wxDialog* dialog) {
             auto* editor = dynamic_cast<DlgAnalogOut*>(dialog);
             std::vector<wxWindow*> fields;
             for (int f = DlgAnalogOut::PRIMARY_MIN; f < DlgAnalogOut::kFieldCount; ++f)
                 if (editor->GetField(DlgAnalogOut::Field(f))->IsEnabled())
                     fields.push_back(editor->GetField(DlgAnalogOut::Field(f)));
             EXPECT_EQ(fields.size(), 6u);
             return Join({list(dialog), ByPosition(Reachable<jwxCombo>(dialog)), fields, ok(dialog)});
         }},
        {ID_LOGIC_CONF,
         [&](wxDialog* dialog) {
             TabToEntry(dialog, 0);
             return EntryList(dialog);
         },
         [&](wxDialog* dialog) {
             const std::vector<wxWindow*> record =
                 Join({Reachable<wxCheckBox>(dialog), Reachable<jwxCombo>(dialog), Reachable<wxRadioButton>(dialog)});
             EXPECT_EQ(record.size(), 6u);
             return Join({list(dialog), ByPosition(record), ok(dialog)});
         }},
        {ID_REG_TYPE,
         [&](wxDialog* dialog) {
             EXPECT_TRUE(WaitUntilPainted(dialog));
             PointAt(dialog);
             wxWindow* first = ByPosition(Reachable<wxRadioButton>(dialog), true).at(0);
             EXPECT_TRUE(WaitUntilFocused(first)) << "the dialog does not open on the first channel";
             return first;
         },
         [&](wxDialog* dialog) {
             return Join({ByPosition(Reachable<wxRadioButton>(dialog), true),
                          ByPosition({dialog->FindWindow(wxID_OK), dialog->FindWindow(wxID_CANCEL)})});
         }},
        {ID_PANEL_INFO,
         [&](wxDialog* dialog) {
             EXPECT_TRUE(WaitUntilPainted(dialog));
             PointAt(dialog);
             return ConfigFixture::ChildrenOf<wxGrid>(dialog).at(0);
         },
         [&](wxDialog* dialog) { return Join({{ConfigFixture::ChildrenOf<wxGrid>(dialog).at(0)}, ok(dialog)}); }},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        ModalAnswer answer;
        answer.Expect([&](wxDialog* dialog) {
            wxWindow* start = c.prepare(dialog);
            EXPECT_EQ(TabWalk(dialog, start), c.expected(dialog));
            return wxID_CANCEL;
        });
        RunMenu(c.menu);
    }
}

}  // namespace
