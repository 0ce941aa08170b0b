#include "widgets/WindowPlacement.h"

#include <algorithm>

namespace {

// Coordinates in 64 bits: a stored value may be anything up to the limits of int.
struct Box {
    long long left, top, right, bottom;  // right and bottom exclusive
};

Box ToBox(const wxRect& rect) {
    return {rect.x, rect.y, static_cast<long long>(rect.x) + rect.width,
            static_cast<long long>(rect.y) + rect.height};
}

Box TitleStrip(const wxRect& window) {
    Box strip = ToBox(window);
    strip.bottom = strip.top + kTitleStripHeight;
    return strip;
}

bool TitleShowsOn(const Box& strip, const Box& display) {
    if (strip.top < display.top || strip.bottom > display.bottom) return false;
    const long long shown = std::min(strip.right, display.right) - std::max(strip.left, display.left);
    return shown >= std::min<long long>(kTitleStripMinWidth, strip.right - strip.left);
}

// Squared gap between two boxes; 0 when they overlap.
long long GapSquared(const Box& a, const Box& b) {
    const long long dx = std::max({0LL, b.left - a.right, a.left - b.right});
    const long long dy = std::max({0LL, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
}

}  // namespace

wxRect PlaceRestoredWindow(const wxRect& stored, const wxRect& layout, const std::vector<DisplayArea>& displays) {
    wxRect wanted(stored.x == -1 ? layout.x : stored.x, stored.y == -1 ? layout.y : stored.y,
                  stored.width > 0 ? stored.width : layout.width, stored.height > 0 ? stored.height : layout.height);
    if (displays.empty()) return wanted;

    const Box strip = TitleStrip(wanted);
    size_t target = displays.size();
    for (size_t i = 0; i < displays.size() && target == displays.size(); ++i)
        if (TitleShowsOn(strip, ToBox(displays[i].whole))) target = i;
    const bool titleShows = target < displays.size();
    if (!titleShows) {
        target = 0;
        for (size_t i = 1; i < displays.size(); ++i)
            if (GapSquared(strip, ToBox(displays[i].whole)) < GapSquared(strip, ToBox(displays[target].whole)))
                target = i;
    }
    const wxRect area = displays[target].usable.IsEmpty() ? displays[target].whole : displays[target].usable;

    const bool sizeUsable = (stored.width > 0 || stored.width == -1) && (stored.height > 0 || stored.height == -1) &&
                            wanted.width <= area.width && wanted.height <= area.height;
    if (titleShows && sizeUsable) return wanted;

    wxRect placed;
    placed.width = std::min(wanted.width, area.width);
    placed.height = std::min(wanted.height, area.height);
    if (titleShows) {
        // Only the size was wrong: the window moves no further than it must.
        placed.x = std::clamp(wanted.x, area.x, area.x + area.width - placed.width);
        placed.y = std::clamp(wanted.y, area.y, area.y + area.height - placed.height);
    } else {
        // Nothing is left of where it stood: the middle of the display, with room around it for
        // the read-outs that widen and lengthen the window once a panel is connected.
        placed.x = area.x + (area.width - placed.width) / 2;
        placed.y = area.y + (area.height - placed.height) / 2;
    }
    return placed;
}
