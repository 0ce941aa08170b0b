// Where the main window opens from stored geometry: exactly as stored while its title bar shows
// on a display and its size fits; a size that does not fit moves it no further than it must; a
// title bar on no display puts it in the middle of the nearest one.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "widgets/WindowPlacement.h"

namespace {

std::string Text(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

const wxRect kLayout(50, 50, 400, 300);  // where the window stands before the stored geometry
const wxRect kScreen(0, 0, 1280, 1024);
const std::vector<DisplayArea> kOneScreen = {{kScreen, kScreen}};

}  // namespace

TEST(WindowPlacementTest, OneDisplay) {
    const struct {
        const char* name;
        wxRect stored, expected;
    } cases[] = {
        {"on screen: as stored", {210, 130, 520, 410}, {210, 130, 520, 410}},
        {"-1 keeps the layout's values", {-1, 130, -1, 410}, {50, 130, 400, 410}},
        {"all -1: the layout", {-1, -1, -1, -1}, kLayout},
        {"over the right and bottom edges, title showing", {1000, 900, 520, 410}, {1000, 900, 520, 410}},
        {"a monitor that is gone: the middle", {5000, 4000, 520, 410}, {380, 307, 520, 410}},
        {"left and above", {-3000, -2000, 520, 410}, {380, 307, 520, 410}},
        {"title bar above the top, body showing", {210, -5, 520, 410}, {380, 307, 520, 410}},
        {"title bar 20 px inside the bottom", {210, 1004, 520, 410}, {210, 1004, 520, 410}},
        {"title bar 19 px inside the bottom", {210, 1005, 520, 410}, {380, 307, 520, 410}},
        {"50 px of title bar at the left edge", {-470, 130, 520, 410}, {-470, 130, 520, 410}},
        {"49 px of title bar at the left edge", {-471, 130, 520, 410}, {380, 307, 520, 410}},
        {"49 px of title bar at the right edge", {1231, 130, 520, 410}, {380, 307, 520, 410}},
        {"taller than the display: moved no further than it must", {210, 130, 520, 999999}, {210, 0, 520, 1024}},
        {"wider than the display", {210, 130, 5000, 410}, {0, 130, 1280, 410}},
        {"height 0: the layout's", {210, 130, 520, 0}, {210, 130, 520, 300}},
        {"negative width: the layout's", {210, 130, -20, 410}, {210, 130, 400, 410}},
        {"int limits", {INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1280, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(PlaceRestoredWindow(c.stored, kLayout, kOneScreen)), Text(c.expected));
    }
}

// Displays side by side, one left of the primary, with a panel taking the top of the primary:
// a window is kept on any display its title bar shows on, and is brought into the nearest one's
// usable part otherwise.
TEST(WindowPlacementTest, SeveralDisplays) {
    const std::vector<DisplayArea> displays = {
        {kScreen, {0, 27, 1280, 997}},
        {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}},
        {{-1024, 200, 1024, 768}, {-1024, 200, 1024, 768}},
    };
    const struct {
        const char* name;
        wxRect stored, expected;
    } cases[] = {
        {"on the second display", {2000, 500, 520, 410}, {2000, 500, 520, 410}},
        {"across two displays", {1000, 500, 520, 410}, {1000, 500, 520, 410}},
        {"on the display left of the primary", {-900, 300, 520, 410}, {-900, 300, 520, 410}},
        {"under the primary's panel, title showing", {210, 5, 520, 410}, {210, 5, 520, 410}},
        {"right of the second display", {4000, 500, 520, 410}, {1980, 335, 520, 410}},
        {"below the primary: the middle of its usable part", {100, 3000, 520, 410}, {380, 320, 520, 410}},
        {"below the primary, nearer the second display", {300, 3000, 520, 410}, {1980, 335, 520, 410}},
        {"above the left display", {-900, 0, 520, 410}, {-772, 379, 520, 410}},
        {"above the primary", {300, -600, 520, 410}, {380, 320, 520, 410}},
        {"taller than the primary's usable part: below its panel", {210, 130, 520, 1010}, {210, 27, 520, 997}},
        {"fits the second display", {1400, 10, 520, 1050}, {1400, 10, 520, 1050}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(PlaceRestoredWindow(c.stored, kLayout, displays)), Text(c.expected));
    }
}

TEST(WindowPlacementTest, NoDisplayKnown) {
    EXPECT_EQ(Text(PlaceRestoredWindow({5000, 4000, -1, 999999}, kLayout, {})), Text({5000, 4000, 400, 999999}));
}
