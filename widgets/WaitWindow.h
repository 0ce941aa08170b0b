// A small modeless "please wait" window with an icon and one line of text. While it exists its
// parent is disabled, so the user cannot start a second exchange with the panel from the frame
// while a request waits inside the event loop.
//
// Disabling the parent takes the keyboard focus away from the control that had it, and the
// toolkit does not give it back when the parent is enabled again: the window that re-enables
// the parent also puts the focus back where it was, so a user working with the keyboard keeps
// their place.
#pragma once

#include <wx/dialog.h>
#include <wx/weakref.h>

class wxStaticText;

class WaitWindow : public wxDialog {
public:
    // Builds and shows the window at once; the constructor returns with it on screen.
    WaitWindow(wxWindow* parent, const wxString& message, const wxString& title,
               long style = wxRESIZE_BORDER, wxWindowID id = wxID_ANY);
    // Enables the parent again when this window was the one that disabled it, and gives the
    // focus back to the control that had it (see RestoreFocus).
    ~WaitWindow() override;

    // Replaces the text; the window keeps its size.
    void SetMessage(const wxString& text);

private:
    wxWindow* parent;
    wxStaticText* message;
    // Wait windows nest (the connection sequence shows one around requests that show their
    // own): only the window that found the parent enabled gives it back enabled, so closing an
    // inner one does not unlock the frame while the outer one still covers it.
    bool reenableParent = false;
    // The control inside the parent that had the keyboard focus when the parent was disabled;
    // cleared by the toolkit when that control is destroyed meanwhile.
    wxWeakRef<wxWindow> focusBefore;
    // Its parent (a panel or a dialog): when the control can no longer take the focus (gone,
    // hidden or disabled), the parent gives it to the child it chooses for itself (its last
    // focused one that still can, the checked button of a radio group, else its first).
    wxWeakRef<wxWindow> focusParent;
    void RestoreFocus();
};
