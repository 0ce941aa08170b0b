#include "app/ProgramLocale.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <clocale>

bool SetUpProgramLocale() {
    // Every category from the environment (LC_ALL, LC_*, LANG): GTK's gettext looks its texts
    // up through LC_MESSAGES, and a UTF-8 LC_CTYPE makes the toolkit's narrow conversions UTF-8.
    // Plain setlocale rather than wxUILocale::UseDefault (which does the same here): the toolkit's
    // current UI locale stays "C", so its number formatting agrees with the '.' kept below.
    if (!std::setlocale(LC_ALL, "")) {
        wxLogWarning(wxASCII_STR("The user's locale cannot be set (not installed?); running in the C locale"));
        return false;
    }
    // The numeric category goes back to "C": a Polish desktop's decimal comma would otherwise
    // reach every printf of a read-out and make strtod and wxString::ToDouble refuse "1.5".
    std::setlocale(LC_NUMERIC, "C");

    // The toolkit's own texts follow the language the environment names; its catalog
    // ("wxstd-3.2") comes from the system's locale directory. English needs none.
    wxTranslations* translations = new wxTranslations;
    wxTranslations::Set(translations);  // takes ownership, deletes a previous one
    translations->AddStdCatalog();
    return true;
}
