#include "app/SettingsStore.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/NewFile.h"
#include "platform/ReplacingFile.h"
#include "platform/SettingsFileLines.h"

wxString SettingsFilePath() {
    wxString home;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) {
        home = wxString::FromUTF8(xdg);
    } else {
        home = wxGetHomeDir() + wxASCII_STR("/.config");
    }
    return home + wxASCII_STR("/mirex.conf");
}

namespace {

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// A settings file with lines the store cannot read (see CheckSettingsLines) is set aside whole
// under a free name beside it ("mirex.conf.damaged", ".damaged.1", ...) and replaced by its
// readable lines, so the store starts from what could be read and nothing the user had is lost.
// A readable file is left untouched; an absent or unreadable one too (the store copes with it).
void SetAsideDamagedSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return;
    const platform::SettingsLinesCheck check = platform::CheckSettingsLines(text);
    if (check.damaged.empty()) return;

    const std::string lines = std::to_string(check.damaged.size()) + " unreadable line" +
                              (check.damaged.size() == 1 ? "" : "s") + ", the first at line " +
                              std::to_string(check.damaged.front());
    std::string error;
    const std::string kept = platform::WriteNewFile(path + ".damaged", text, error);
    if (kept.empty()) {
        // Without a copy the file is not touched: the store reads what it can of it.
        wxLogError(wxASCII_STR("Settings file %s is damaged (%s) and left as it is: %s"), FromUtf8(path),
                   FromUtf8(lines), FromUtf8(error));
        return;
    }
    platform::ReplacingFile file;
    if (!file.Open(path) || !file.Write(check.readable) || !file.Commit()) {
        wxLogError(wxASCII_STR("Settings file %s is damaged (%s), copied to %s, but cannot be rewritten: %s"),
                   FromUtf8(path), FromUtf8(lines), FromUtf8(kept), FromUtf8(file.Error()));
        return;
    }
    wxLogWarning(wxASCII_STR("Settings file %s was damaged (%s): the damaged file is kept as %s, the readable "
                             "lines are the new settings"),
                 FromUtf8(path), FromUtf8(lines), FromUtf8(kept));
}

}  // namespace

wxConfigBase* InstallSettingsStore() {
    wxString path = SettingsFilePath();
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    SetAsideDamagedSettings(path.utf8_string());
    auto* store = new wxFileConfig(wxASCII_STR("mirex"), wxASCII_STR("VELTRA"), path, wxEmptyString,
                                   wxCONFIG_USE_LOCAL_FILE);
    delete wxConfigBase::Set(store);
    return store;
}

void DeleteSetting(const wxString& key) {
    wxConfigBase* store = wxConfigBase::Get(false);
    if (!store) return;
    store->DeleteEntry(key, true);
    store->Flush();
}
