#include "app/SettingsStore.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/NewFile.h"
#include "platform/ReplacingFile.h"
#include "platform/SettingsFileLines.h"
#include "platform/UserFolders.h"

std::string SettingsFilePath() {
    const std::string folder = platform::CurrentUserFolders().config;
    return folder.empty() ? std::string() : folder + "/mirex.conf";
}

namespace {

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// The base class reads its settings from a stream; the one made here lives as long as the
// constructor's call.
wxInputStream& AsStream(wxMemoryInputStream&& stream) { return stream; }

std::string SavedText(wxFileConfig& store) {
    wxMemoryOutputStream out;
    store.Save(out, wxConvUTF8);
    std::string text(out.GetSize(), '\0');
    if (!text.empty()) out.CopyTo(&text[0], text.size());
    return text;
}

// The whole file, read with the system's calls: a folder or any read error is an error here,
// never an exception. A missing file reads as empty.
bool ReadSettingsFile(const std::string& path, std::string& text, int& errorNumber) {
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        errorNumber = errno;
        return false;
    }
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            errorNumber = errno;
            close(fd);
            text.clear();
            return false;
        }
        if (got == 0) break;
        text.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

// A settings file with lines the store cannot read (see CheckSettingsLines) is set aside whole
// under a free name beside it ("mirex.conf.damaged", ".damaged.1", ...) and replaced by its
// readable lines, so the store starts from what could be read and nothing the user had is lost.
// Returns the text the store is to read: the readable lines.
std::string SetAsideDamagedSettings(const std::string& path, const std::string& text) {
    const platform::SettingsLinesCheck check = platform::CheckSettingsLines(text);
    if (check.damaged.empty()) return text;

    const std::string lines = std::to_string(check.damaged.size()) + " unreadable line" +
                              (check.damaged.size() == 1 ? "" : "s") + ", the first at line " +
                              std::to_string(check.damaged.front());
    std::string error;
    const std::string kept = platform::WriteNewFile(path + ".damaged", text, error);
    if (kept.empty()) {
        // Without a copy the file is not touched: the store starts from its readable lines.
        wxLogError(wxASCII_STR("Settings file %s is damaged (%s) and left as it is: %s"), FromUtf8(path),
                   FromUtf8(lines), FromUtf8(error));
        return check.readable;
    }
    platform::ReplacingFile file;
    if (!file.Open(path) || !file.Write(check.readable) || !file.Commit()) {
        wxLogError(wxASCII_STR("Settings file %s is damaged (%s), copied to %s, but cannot be rewritten: %s"),
                   FromUtf8(path), FromUtf8(lines), FromUtf8(kept), FromUtf8(file.Error()));
        return check.readable;
    }
    wxLogWarning(wxASCII_STR("Settings file %s was damaged (%s): the damaged file is kept as %s, the readable "
                             "lines are the new settings"),
                 FromUtf8(path), FromUtf8(lines), FromUtf8(kept));
    return check.readable;
}

}  // namespace

SettingsStore::SettingsStore(const std::string& path, const std::string& text, int readError)
    : wxFileConfig(AsStream(wxMemoryInputStream(text.data(), text.size())), wxConvUTF8),
      path(path),
      readError(readError) {
    // The base has no file name and would save nothing when deleted; said outright all the same.
    DisableAutoSave();
    saved = SavedText(*this);
}

bool SettingsStore::Flush(bool) {
    const std::string text = SavedText(*this);
    if (text == saved) return true;
    int errorNumber = readError;
    if (path.empty()) {
        wxLogError(wxASCII_STR("Settings not saved: no folder for the settings file (HOME is unset or empty and the "
                               "account has no home folder)"));
        failure = wxString::FromUTF8("zmienna HOME nie jest ustawiona, a konto użytkownika nie ma katalogu domowego");
        return false;
    }
    if (readError != 0) {
        wxLogError(wxASCII_STR("Settings not saved: %s could not be read at start (%s) and is left as it is"),
                   FromUtf8(path), FromUtf8(std::strerror(readError)));
    } else {
        platform::ReplacingFile file;
        if (file.Open(path) && file.Write(text) && file.Commit()) {
            saved = text;
            failure.clear();
            return true;
        }
        errorNumber = file.ErrorNumber();
        wxLogError(wxASCII_STR("Settings not saved to %s: %s"), FromUtf8(path), FromUtf8(file.Error()));
    }
    failure = errorNumber != 0 ? wxSysErrorMsgStr(errorNumber) : wxString(wxASCII_STR("?"));
    return false;
}

bool SettingsStore::TakeFailureToTell() {
    if (failure.empty() || failureTold) return false;
    failureTold = true;
    return true;
}

wxConfigBase* InstallSettingsStore() {
    const std::string file = SettingsFilePath();
    std::string text;
    int readError = 0;
    if (file.empty()) {
        wxLogError(wxASCII_STR("No folder for the settings file: HOME is unset or empty and the account has no home "
                               "folder; the program starts with default settings and cannot save them"));
    } else {
        int folderError = 0;
        const std::string folder = file.substr(0, file.rfind('/'));
        if (!platform::MakeFolders(folder, folderError))
            wxLogError(wxASCII_STR("Settings folder %s cannot be made: %s"), FromUtf8(folder),
                       FromUtf8(std::strerror(folderError)));
        if (ReadSettingsFile(file, text, readError)) {
            text = SetAsideDamagedSettings(file, text);
        } else {
            wxLogError(wxASCII_STR("Settings file %s cannot be read (%s): the program starts with default settings "
                                   "and leaves the file as it is"),
                       FromUtf8(file), FromUtf8(std::strerror(readError)));
        }
    }
    auto* store = new SettingsStore(file, text, readError);
    delete wxConfigBase::Set(store);
    return store;
}

SettingsStore* CurrentSettingsStore() { return dynamic_cast<SettingsStore*>(wxConfigBase::Get(false)); }

void DeleteSetting(const wxString& key) {
    wxConfigBase* store = wxConfigBase::Get(false);
    if (!store) return;
    store->DeleteEntry(key, true);
    store->Flush();
}
