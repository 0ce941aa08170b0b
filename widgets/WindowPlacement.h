// Where a top-level window restored from stored geometry stands, so that it never opens where
// nobody sees it (stored on a monitor that is gone, or with a size from a damaged store).
//
// The stored rectangle is used exactly as it stands while the window's title bar shows on some
// display and its size is positive and fits that display. The title bar shows when the window's
// top kTitleStripHeight pixels lie inside one display over a width of at least
// kTitleStripMinWidth pixels (or the whole window, if narrower): enough to grab it and drag the
// window back. Otherwise the window is placed fully inside the usable area of a display, its size
// kept where it fits and cut to the area where it does not: a window whose title bar shows but
// whose size is wrong moves no further than it must on that display; one whose title bar shows
// nowhere opens in the middle of the display nearest to its title bar.
// Pure function of rectangles: no window or display is needed.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

constexpr int kTitleStripHeight = 20;
constexpr int kTitleStripMinWidth = 50;

struct DisplayArea {
    wxRect whole;   // the display's geometry
    wxRect usable;  // the part the desktop's panels leave to windows; empty: the whole
};

// stored: the stored position and size. A coordinate of -1 and a size that is not positive take
// the value of layout (where the window stands before the stored geometry is applied).
wxRect PlaceRestoredWindow(const wxRect& stored, const wxRect& layout, const std::vector<DisplayArea>& displays);
