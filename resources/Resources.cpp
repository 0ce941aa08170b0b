/*
 * Maps icon names to XPM images compiled into the program and builds icons from them, scaled from
 * 32x32 when another size is asked. Bitmaps asked for through SharedIconBitmap are built once per
 * name and then reused.
 */
#include "resources/Resources.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <map>

#include "resources/ico_1.xpm"
#include "resources/ico_com.xpm"

namespace {
constexpr int kDrawnSize = 32;

const char* const* FindIcon(const wxString& name) {
    if (name == wxASCII_STR("ICO_1")) return ico_1_xpm;
    if (name == wxASCII_STR("ICO_COM")) return ico_com_xpm;
    return nullptr;
}
}  // namespace

wxIcon LoadIconResource(const wxString& name, int size) {
    const char* const* xpm = FindIcon(name);
    if (!xpm || size < 1) return wxIcon();
    wxBitmap bitmap(xpm);
    // Only sizes other than 32 are resampled, so the drawn size keeps its exact pixels.
    if (size != kDrawnSize) {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
        bitmap = wxBitmap(image);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

const wxBitmap& SharedIconBitmap(const wxString& name) {
    // Used from the window thread only.
    static std::map<wxString, wxBitmap> built;
    auto found = built.find(name);
    // Each name is built once, and an unknown name stores an invalid bitmap too. The returned
    // reference stays valid because std::map insertion moves no existing entry.
    if (found == built.end()) found = built.emplace(name, wxBitmap(LoadIconResource(name, kDrawnSize))).first;
    return found->second;
}
