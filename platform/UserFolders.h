// Where the program keeps its own files: the user's configuration and state folders, found by
// the XDG base directory rule. Paths are bytes as the environment and the password database
// give them; nothing here converts them through the locale, so a home folder with letters the
// locale cannot express (a Polish one under LANG=C) is found all the same.
#pragma once

#include <string>

namespace platform {

struct UserFolders {
    std::string config;  // e.g. /home/u/.config; empty when no folder can be found
    std::string state;   // e.g. /home/u/.local/state; empty when no folder can be found
};

// The rule on given values, a null pointer standing for an unset variable:
//   config: configHome when it is an absolute path, else home + "/.config";
//   state:  stateHome when it is an absolute path, else home + "/.local/state";
//   home:   the HOME variable, or accountHome (the password database's) when HOME is unset or
//           empty. A relative XDG folder is ignored, as the XDG base directory rules ask.
UserFolders UserFoldersFrom(const char* home, const char* configHome, const char* stateHome,
                            const char* accountHome);

// The rule on this process's environment. The password database is read only when HOME is
// unset or empty.
UserFolders CurrentUserFolders();

// Creates a folder and the folders above it that are missing, each with mode 0700 (less the
// umask). True when the folder exists afterwards; else errorNumber says why.
bool MakeFolders(const std::string& path, int& errorNumber);

}  // namespace platform
