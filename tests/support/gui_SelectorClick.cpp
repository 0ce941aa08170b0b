/*
 * Sets a regulator selector radio button and sends the same click event a user's click would.
 */
#include "support/gui_SelectorClick.h"

#include <wx/radiobut.h>

#include "app/MyFrame.h"

bool ClickRegulatorSelector(MyFrame* frame, int id) {
    auto* radio = wxDynamicCast(frame->FindWindow(id), wxRadioButton);
    if (!radio) return false;
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, id);
    click.SetEventObject(radio);
    // SetInt(1) reports the button as checked.
    click.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(click);
    return true;
}
