// The settings store's start on its file: a damaged file is kept whole under a free name and
// replaced by its readable lines, which the store then reads; a fine file is not touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/config.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/SettingsStore.h"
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
