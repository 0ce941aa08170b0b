// The program's settings store: a wxFileConfig in the XDG configuration directory, installed as
// the global wxConfigBase. Keys: "/main/x", "/main/y", "/main/wi", "/main/he", "/com/type",
// "/com/name", "/path/backup".
//
// The store reads and writes its file itself; the toolkit never touches it. A save goes through
// platform::ReplacingFile: a linked settings file (a dotfile repository) has the file at the
// link's end replaced in one step and stays a link, and there is no moment without a settings
// file. Deleting the store saves nothing, so no save can come after the program's log is gone.
#pragma once

#include <wx/fileconf.h>
#include <wx/string.h>

#include <string>

class wxConfigBase;

class SettingsStore : public wxFileConfig {
public:
    // path: the settings file; empty when there is no folder for it, and then every save fails.
    // text: the file's contents as read at start. readError: the errno with which an existing
    // file could not be read (0 when it was read or is missing); such a file is never replaced.
    SettingsStore(const std::string& path, const std::string& text, int readError);

    // Writes the settings when they differ from what the file holds (as read, or as last
    // written). False when the file could not be written: the log says why, the file is as it
    // was, and the next call tries again.
    bool Flush(bool currentOnly = false) override;

    const std::string& Path() const { return path; }
    // Why the last save failed, in the user's language (the system's error text); empty after
    // a successful one.
    const wxString& SaveFailure() const { return failure; }
    // True once per store, for the first failed save: the user is told once, not at every save.
    bool TakeFailureToTell();

private:
    std::string path;
    std::string saved;  // the text the file holds as far as the store knows
    int readError;
    wxString failure;
    bool failureTold = false;
};

// Full path of the settings file, as bytes: mirex.conf in the user's configuration folder
// ($XDG_CONFIG_HOME when absolute, else $HOME/.config); empty when no folder can be found.
std::string SettingsFilePath();

// Makes the store (creating its directory when missing), installs it as the global store and
// deletes the one it replaces. Returns the new store. A settings file with lines the store cannot
// read is first kept whole as "mirex.conf.damaged" (or ".damaged.1", ... when taken) and replaced
// by its readable lines; the log says so. A file that cannot be read at all (a folder in its
// place, no permission, a read error) is left as it is: the store starts with defaults and the
// log says why.
wxConfigBase* InstallSettingsStore();

// The global store as SettingsStore; null when there is none or another kind.
SettingsStore* CurrentSettingsStore();

// Deletes a key and, when that leaves its group empty, the group too. Flushes the store.
void DeleteSetting(const wxString& key);
