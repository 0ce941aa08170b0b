// Where the program's files live: the settings file and the log are found in one home by one
// rule, as bytes, whatever the locale. A home with Polish letters under the plain C locale is the
// case that tells a path converted through the locale from one that is not.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/log.h>

#include <pwd.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "app/LogTarget.h"
#include "app/SettingsStore.h"
#include "platform/UserFolders.h"
#include "support/test_support.h"

namespace {

// One environment variable set (or unset, for a null value) for a test's length.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name(name) {
        const char* old = std::getenv(name);
        had = old != nullptr;
        if (had) previous = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedVariable() {
        if (had) setenv(name, previous.c_str(), 1);
        else unsetenv(name);
    }

private:
    const char* name;
    std::string previous;
    bool had = false;
};

// The plain C locale for a test's length, whatever the process had.
class CLocale {
public:
    CLocale() : previous(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "C"); }
    ~CLocale() { std::setlocale(LC_ALL, previous.c_str()); }

private:
    std::string previous;
};

std::string AccountHome() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// "Użytkownik Łódź/żółć" in UTF-8: letters the C locale cannot convert.
const std::string kPolishHome = "/tmp/U\xC5\xBCytkownik \xC5\x81\xC3\xB3" "d\xC5\xBA/\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";

}  // namespace

TEST(ProgramFoldersTest, SettingsAndLogAreFoundInOneHomeByOneRuleUnderTheCLocale) {
    const std::string account = AccountHome();
    ASSERT_FALSE(account.empty()) << "this user has no home folder in the password database";
    const std::string absolute = "/tmp/konfiguracja \xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";
    struct Case {
        const char* what;
        const char* home;        // nullptr: unset
        const char* configHome;  // nullptr: unset
        const char* stateHome;   // nullptr: unset
        std::string settings, log;
    };
    const Case cases[] = {
        {"a Polish home, no XDG folders", kPolishHome.c_str(), nullptr, nullptr,
         kPolishHome + "/.config/mirex.conf", kPolishHome + "/.local/state/mirex/mirex.log"},
        {"relative XDG folders are ignored", kPolishHome.c_str(), "rel/config", "rel/state",
         kPolishHome + "/.config/mirex.conf", kPolishHome + "/.local/state/mirex/mirex.log"},
        {"empty XDG folders are ignored", kPolishHome.c_str(), "", "", kPolishHome + "/.config/mirex.conf",
         kPolishHome + "/.local/state/mirex/mirex.log"},
        {"absolute XDG folders hold, also with Polish letters", kPolishHome.c_str(), absolute.c_str(),
         absolute.c_str(), absolute + "/mirex.conf", absolute + "/mirex/mirex.log"},
        {"HOME unset: the account's home", nullptr, nullptr, nullptr, account + "/.config/mirex.conf",
         account + "/.local/state/mirex/mirex.log"},
        {"HOME empty: the account's home", "", "rel", nullptr, account + "/.config/mirex.conf",
         account + "/.local/state/mirex/mirex.log"},
    };
    CLocale locale;
    for (const Case& c : cases) {
        ScopedVariable home("HOME", c.home);
        ScopedVariable config("XDG_CONFIG_HOME", c.configHome);
        ScopedVariable state("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(SettingsFilePath(), c.settings) << c.what;
        EXPECT_EQ(LogFilePath(), c.log) << c.what;
    }
}

// With no HOME and an account without a home folder there is no folder, but for an absolute
// XDG folder, which needs no home.
TEST(ProgramFoldersTest, NoHomeAnywhereGivesNoFolder) {
    struct Case {
        const char* home;
        const char* configHome;
        const char* stateHome;
        const char* accountHome;
        const char* config;
        const char* state;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "", ""},
        {"", "", "", "", "", ""},
        {nullptr, "relative", "relative", "", "", ""},
        {nullptr, "/etc/xdg-config", "/var/state", nullptr, "/etc/xdg-config", "/var/state"},
        {"/home/a", nullptr, nullptr, "/home/b", "/home/a/.config", "/home/a/.local/state"},
    };
    for (const Case& c : cases) {
        const platform::UserFolders folders =
            platform::UserFoldersFrom(c.home, c.configHome, c.stateHome, c.accountHome);
        EXPECT_EQ(folders.config, c.config) << (c.home ? c.home : "(HOME unset)");
        EXPECT_EQ(folders.state, c.state) << (c.home ? c.home : "(HOME unset)");
    }
}

// The first start in a Polish home under the C locale: the settings folder is made, a stored
// port is read from the file there, and a save goes to that same file.
TEST(ProgramFoldersTest, SettingsStoreReadsAndSavesInAPolishHomeUnderTheCLocale) {
    const std::string root = MakeTempDir("mirex-folders");
    const std::string home = root + "/U\xC5\xBCytkownik \xC5\x81\xC3\xB3" "d\xC5\xBA";
    ScopedVariable homeVariable("HOME", home.c_str());
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    CLocale locale;

    InstallSettingsStore();  // no home folder yet: made with .config inside
    const std::string file = home + "/.config/mirex.conf";
    WriteWholeFile(file, "[com]\ntype=COM\nname=/dev/ttyUSB\xC5\x81\n");
    ASSERT_EQ(ReadWholeFile(file), "[com]\ntype=COM\nname=/dev/ttyUSB\xC5\x81\n") << "no folder was made";

    wxConfigBase* store = InstallSettingsStore();
    EXPECT_EQ(store->Read(wxASCII_STR("/com/name"), wxString()).utf8_string(), "/dev/ttyUSB\xC5\x81");
    store->Write(wxASCII_STR("/main/x"), 120L);
    EXPECT_TRUE(store->Flush());
    EXPECT_NE(ReadWholeFile(file).find("[main]\nx=120\n"), std::string::npos) << ReadWholeFile(file);

    delete wxConfigBase::Set(nullptr);
    std::system(("rm -rf '" + root + "'").c_str());
}

// A store with no folder for its file never saves, and the user is to be told why, once.
TEST(ProgramFoldersTest, StoreWithoutAFolderFailsEverySaveWithAReason) {
    wxLogNull quiet;
    SettingsStore store(std::string(), std::string(), 0);
    store.Write(wxASCII_STR("/main/x"), 120L);
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.SaveFailure().utf8_string().find("HOME"), std::string::npos) << store.SaveFailure().utf8_string();
    EXPECT_TRUE(store.TakeFailureToTell());
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.TakeFailureToTell());
}
