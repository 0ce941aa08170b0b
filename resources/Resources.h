// The program's icons, compiled in: "ICO_1" (the main window) and "ICO_COM" (the wait window).
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

// The named icon at the given size (drawn at 32x32, scaled for other sizes); an invalid icon
// for an unknown name or a size below 1.
wxIcon LoadIconResource(const wxString& name, int size = 32);

// The named icon at 32x32 as one bitmap kept for the program's lifetime, for windows made again
// and again (the wait window). The toolkit keeps a pixel buffer for every window shown with a
// newly built bitmap and never frees it; windows showing this one share a single buffer.
const wxBitmap& SharedIconBitmap(const wxString& name);
