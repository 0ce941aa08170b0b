/*
 * Flushes the global settings store and tells the user of a failed save. SaveSettings flushes and
 * then calls TellUnsavedSettings. TellUnsavedSettings asks the current SettingsStore whether a
 * failure is still untold, and builds the notice from the store's path and its failure text.
 */
#include "app/SettingsSaveNotice.h"

#include <wx/config.h>

#include "app/SettingsStore.h"
#include "widgets/MesgBox.h"

// Returns quietly when the global store is not a SettingsStore, or when TakeFailureToTell refuses
// because nothing failed or the user was already told.
void TellUnsavedSettings(wxWindow* parent) {
    SettingsStore* store = CurrentSettingsStore();
    if (!store || !store->TakeFailureToTell()) return;
    // With no folder for the file there is no file to name: the reason says what is missing.
    const wxString text =
        store->Path().empty()
            ? wxString::Format(wxString::FromUTF8("Nie można zapisać ustawień programu (port, położenie okna):\n"
                                                  "nie można ustalić folderu, w którym mają się znaleźć.\n\n"
                                                  "Przyczyna: %s"),
                               store->SaveFailure())
            : wxString::Format(wxString::FromUTF8("Nie można zapisać ustawień programu (port, położenie okna) w "
                                                  "pliku\n%s\n\nPrzyczyna: %s"),
                               wxString::FromUTF8(store->Path().c_str()), store->SaveFailure());
    MesgBox(parent, text, wxEmptyString, wxOK | wxICON_EXCLAMATION);
}

// Get(false) only fetches the global store and never makes one, so with no store installed nothing
// is flushed and the result is false. The notice is offered after every flush, so it can also
// report a failure left untold from an earlier save.
bool SaveSettings(wxWindow* parent) {
    wxConfigBase* store = wxConfigBase::Get(false);
    if (!store) return false;
    const bool saved = store->Flush();
    TellUnsavedSettings(parent);
    return saved;
}
