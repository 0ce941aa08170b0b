// The settings store on its file: a damaged file is kept whole under a free name and replaced by
// its readable lines, which the store then reads; a fine file is not touched; a file that cannot
// be read is left alone; a linked file stays a link; a save replaces the file in one step, and
// one that fails leaves nothing behind and is to be told to the user once.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/config.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/SettingsStore.h"
#include "platform/SysfsFiles.h"
#include "support/test_support.h"

namespace {

// Keeps what is logged while it is the active target.
class RecordingLog : public wxLog {
public:
    RecordingLog() : previous(wxLog::SetActiveTarget(this)) {}
    ~RecordingLog() override { wxLog::SetActiveTarget(previous); }
    struct Line {
        wxLogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        lines.push_back({level, message.utf8_string()});
    }

private:
    wxLog* previous;
};

const std::string kPolishPath = "/home/u/kopie-\xC5\x82\xC3\xB3" "d\xC5\xBA";

class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("XDG_CONFIG_HOME");
        if (home) previousHome = home;
        hadHome = home != nullptr;
        dir = MakeTempDir("mirex-settings");
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        path = dir + "/mirex.conf";
    }
    void TearDown() override {
        delete wxConfigBase::Set(nullptr);
        if (hadHome) setenv("XDG_CONFIG_HOME", previousHome.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    bool Exists(const std::string& file) const {
        struct stat info;
        return stat(file.c_str(), &info) == 0;
    }
    bool IsLink(const std::string& file) const {
        struct stat info;
        return lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }
    std::vector<std::string> Entries() const { return platform::DirectoryEntries(dir); }

    std::string dir, path, previousHome;
    bool hadHome = false;
};

}  // namespace

TEST_F(SettingsStoreTest, DamagedFileIsKeptAndTheStoreReadsItsReadableLines) {
    const std::string first = "[main]\nx=120\n=====\ny=80\n[com]\ntype=COM\nname=/dev/ttyUSB0\n\xFF\xFE\x80\n"
                              "[path]\nbackup=" + kPolishPath + "\n";
    WriteWholeFile(path, first);
    RecordingLog log;
    wxConfigBase* store = InstallSettingsStore();

    EXPECT_EQ(ReadWholeFile(path + ".damaged"), first);
    EXPECT_EQ(ReadWholeFile(path),
              "[main]\nx=120\ny=80\n[com]\ntype=COM\nname=/dev/ttyUSB0\n[path]\nbackup=" + kPolishPath + "\n");
    EXPECT_EQ(store->ReadLong(wxASCII_STR("/main/x"), -1), 120);
    EXPECT_EQ(store->ReadLong(wxASCII_STR("/main/y"), -1), 80);
    EXPECT_EQ(store->Read(wxASCII_STR("/com/name"), wxString()).utf8_string(), "/dev/ttyUSB0");
    EXPECT_EQ(store->Read(wxASCII_STR("/path/backup"), wxString()).utf8_string(), kPolishPath);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, wxLOG_Warning);
    EXPECT_NE(log.lines[0].text.find(path + " was damaged (2 unreadable lines, the first at line 3)"),
              std::string::npos)
        << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find("kept as " + path + ".damaged,"), std::string::npos) << log.lines[0].text;

    // Damaged once more: the copy kept the first time stays as it was.
    const std::string second = std::string("[main]\nx=7\n") + std::string(30, '\0');
    WriteWholeFile(path, second);
    store = InstallSettingsStore();
    EXPECT_EQ(ReadWholeFile(path + ".damaged"), first);
    EXPECT_EQ(ReadWholeFile(path + ".damaged.1"), second);
    EXPECT_EQ(ReadWholeFile(path), "[main]\nx=7\n");
    EXPECT_EQ(store->ReadLong(wxASCII_STR("/main/x"), -1), 7);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].text.find("kept as " + path + ".damaged.1,"), std::string::npos) << log.lines[1].text;
}

// A fine file, with comments, Windows line ends and no final line feed, is opened as it stands:
// the same file (not a rewritten one), nothing set aside, nothing logged. No file: none made.
TEST_F(SettingsStoreTest, FineOrMissingFileIsLeftAlone) {
    RecordingLog log;
    InstallSettingsStore();
    EXPECT_FALSE(Exists(path));

    const std::string fine = "# mine\r\n[main]\r\nx = 120\r\n\r\n[path]\nbackup=" + kPolishPath;
    WriteWholeFile(path, fine);
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    wxConfigBase* store = InstallSettingsStore();
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadWholeFile(path), fine);
    EXPECT_FALSE(Exists(path + ".damaged"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(store->ReadLong(wxASCII_STR("/main/x"), -1), 120);
    EXPECT_EQ(store->Read(wxASCII_STR("/path/backup"), wxString()).utf8_string(), kPolishPath);
}

// A folder in the file's place: the store starts with defaults, the log says why, and no save
// touches the folder. Reading a folder is a read error (EISDIR), the same road as any other.
TEST_F(SettingsStoreTest, FileThatCannotBeReadIsLeftAloneAndTheStoreStartsWithDefaults) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    WriteWholeFile(path + "/mine", "kept");
    RecordingLog log;
    SettingsStore* store = dynamic_cast<SettingsStore*>(InstallSettingsStore());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->ReadLong(wxASCII_STR("/main/x"), -1), -1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, wxLOG_Error);
    EXPECT_NE(log.lines[0].text.find(path + " cannot be read (Is a directory): the program starts with default"),
              std::string::npos)
        << log.lines[0].text;

    store->Write(wxASCII_STR("/main/x"), 10L);
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(ReadWholeFile(path + "/mine"), "kept");
    EXPECT_EQ(platform::DirectoryEntries(path), std::vector<std::string>{"mine"});
    EXPECT_EQ(Entries(), std::vector<std::string>{"mirex.conf"});
    EXPECT_EQ(store->SaveFailure(), wxSysErrorMsgStr(EISDIR));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].text.find("Settings not saved: " + path + " could not be read at start"),
              std::string::npos)
        << log.lines[1].text;
}

// A settings file linked from a dotfile repository, a link to a file not there yet, and a linked
// file that is damaged: every save writes the file at the link's end, and the link stays a link.
TEST_F(SettingsStoreTest, LinkedFileStaysALinkAndItsEndGetsTheSettings) {
    const std::string dots = dir + "/dots";
    ASSERT_EQ(mkdir(dots.c_str(), 0700), 0);
    RecordingLog log;

    WriteWholeFile(dots + "/mirex.conf", "[main]\nx=5\n");
    ASSERT_EQ(symlink((dots + "/mirex.conf").c_str(), path.c_str()), 0);
    wxConfigBase* store = InstallSettingsStore();
    EXPECT_EQ(store->ReadLong(wxASCII_STR("/main/x"), -1), 5);
    store->Write(wxASCII_STR("/main/x"), 6L);
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(IsLink(path));
    EXPECT_EQ(ReadWholeFile(dots + "/mirex.conf"), "[main]\nx=6\n");

    ASSERT_EQ(unlink((dots + "/mirex.conf").c_str()), 0);
    store = InstallSettingsStore();
    store->Write(wxASCII_STR("/com/type"), wxASCII_STR("COM"));
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(IsLink(path));
    EXPECT_EQ(ReadWholeFile(dots + "/mirex.conf"), "[com]\ntype=COM\n");

    WriteWholeFile(dots + "/mirex.conf", "[main]\n=====\ny=7\n");
    store = InstallSettingsStore();
    EXPECT_TRUE(IsLink(path));
    EXPECT_EQ(ReadWholeFile(dots + "/mirex.conf"), "[main]\ny=7\n");
    EXPECT_EQ(ReadWholeFile(path + ".damaged"), "[main]\n=====\ny=7\n");
    EXPECT_EQ(store->ReadLong(wxASCII_STR("/main/y"), -1), 7);
    EXPECT_EQ(platform::DirectoryEntries(dots), std::vector<std::string>{"mirex.conf"});
    for (const RecordingLog::Line& line : log.lines) EXPECT_NE(line.level, wxLOG_Error) << line.text;
}

// The file is replaced in one step: the directory never sees mirex.conf removed or moved away,
// only a finished file moved onto it. A store with nothing new writes nothing.
TEST_F(SettingsStoreTest, SaveNeverLeavesAMomentWithoutTheFile) {
    WriteWholeFile(path, "[main]\nx=1\n");
    wxConfigBase* store = InstallSettingsStore();
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE), 0);

    EXPECT_TRUE(store->Flush());
    for (long x = 2; x <= 4; ++x) {
        store->Write(wxASCII_STR("/main/x"), x);
        EXPECT_TRUE(store->Flush());
    }
    std::vector<std::string> gone;
    int movedOnto = 0;
    alignas(inotify_event) char events[16384];
    ssize_t got;
    while ((got = read(watch, events, sizeof events)) > 0) {
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const std::string name = event->len ? event->name : "";
            if (name == "mirex.conf" && (event->mask & (IN_DELETE | IN_MOVED_FROM))) gone.push_back(name);
            if (name == "mirex.conf" && (event->mask & IN_MOVED_TO)) ++movedOnto;
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_TRUE(gone.empty()) << "mirex.conf was removed or moved away " << gone.size() << " times";
    EXPECT_EQ(movedOnto, 3);
    EXPECT_EQ(ReadWholeFile(path), "[main]\nx=4\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"mirex.conf"});
}

// The file cannot be replaced (immutable: root cannot either): each save fails, the log says so,
// nothing is left beside the file, the user is to be told of the first failure only, and
// deleting the store tries no save of its own.
TEST_F(SettingsStoreTest, FailedSaveLeavesNoStrayFileAndIsToldOnce) {
    const std::string old = "[main]\nx=1\n";
    WriteWholeFile(path, old);
    const std::string refused = SetImmutable(path, true);
    if (!refused.empty()) GTEST_SKIP() << "cannot make the settings file unwritable here: " << refused;
    struct Unlock {
        std::string path;
        ~Unlock() { SetImmutable(path, false); }
    } unlock{path};

    RecordingLog log;
    SettingsStore* store = dynamic_cast<SettingsStore*>(InstallSettingsStore());
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->TakeFailureToTell());
    store->Write(wxASCII_STR("/main/x"), 2L);
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(store->TakeFailureToTell());
    EXPECT_EQ(store->SaveFailure(), wxSysErrorMsgStr(EPERM));
    store->Write(wxASCII_STR("/main/x"), 3L);
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->TakeFailureToTell());

    ASSERT_EQ(log.lines.size(), 2u);
    for (const RecordingLog::Line& line : log.lines) {
        EXPECT_EQ(line.level, wxLOG_Error);
        EXPECT_NE(line.text.find("Settings not saved to " + path + ": cannot replace the target: Operation not "
                                 "permitted"),
                  std::string::npos)
            << line.text;
    }
    delete wxConfigBase::Set(nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"mirex.conf"});
}
