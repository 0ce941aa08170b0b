/*
 * Finds the user's configuration and state folders and creates folders along a path.
 * CurrentUserFolders reads HOME and the two XDG variables, consults the password database only
 * when HOME gives nothing, and hands all four values to UserFoldersFrom, which applies the rule
 * without touching the environment. MakeFolders works on any path it is given.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }
bool IsSet(const char* value) { return value && value[0] != '\0'; }

// The home folder the password database gives this process's user; empty when there is no
// entry or it names none.
std::string AccountHome() {
    // sysconf gives -1 when the system sets no limit, and 16384 bytes is then the first try.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    for (;;) {
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit, so the buffer doubles (16384, 32768, and on up to
        // 1048576 bytes). Past that size, the error falls through and the result is an empty
        // string.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found || !found->pw_dir) return std::string();
        return found->pw_dir;
    }
}

}  // namespace

UserFolders UserFoldersFrom(const char* home, const char* configHome, const char* stateHome,
                            const char* accountHome) {
    std::string base;
    if (IsSet(home)) base = home;
    else if (IsSet(accountHome)) base = accountHome;

    UserFolders folders;
    // A relative or unset configHome with no base leaves config empty, and base itself is not
    // checked for being absolute.
    if (IsAbsolute(configHome)) folders.config = configHome;
    else if (!base.empty()) folders.config = base + "/.config";
    if (IsAbsolute(stateHome)) folders.state = stateHome;
    else if (!base.empty()) folders.state = base + "/.local/state";
    return folders;
}

UserFolders CurrentUserFolders() {
    const char* home = std::getenv("HOME");
    // Kept in a string so its c_str stays valid through the call. When HOME is set it stays empty
    // and is not consulted.
    const std::string account = IsSet(home) ? std::string() : AccountHome();
    return UserFoldersFrom(home, std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_STATE_HOME"),
                           account.c_str());
}

bool MakeFolders(const std::string& path, int& errorNumber) {
    errorNumber = 0;
    if (path.empty()) {
        errorNumber = ENOENT;
        return false;
    }
    // Each prefix up to a slash is created in turn. The search starts at 1 so an absolute path's
    // leading slash gives no empty prefix: /a/b makes /a, then /a/b. Prefixes ending in a slash,
    // from doubled or trailing slashes, are skipped.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            errorNumber = errno;
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info;
    // mkdir also reports EEXIST for a file of that name, so the final path is checked to be a
    // folder.
    if (stat(path.c_str(), &info) != 0) {
        errorNumber = errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        errorNumber = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace platform
