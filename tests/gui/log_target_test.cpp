// The program's log target: where the file goes, what a line holds, the size bound, and that
// errors never open a window.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/LogTarget.h"
#include "support/gui_ModalAnswer.h"
#include "support/test_support.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Makes a target the active one for a test and puts the previous one back afterwards.
class ActiveLog {
public:
    explicit ActiveLog(wxLog* target) : previous(wxLog::SetActiveTarget(target)), verbose(wxLog::GetVerbose()) {}
    ~ActiveLog() {
        wxLog::FlushActive();
        delete wxLog::SetActiveTarget(previous);
        wxLog::SetVerbose(verbose);
    }

private:
    wxLog* previous;
    bool verbose;
};

struct PathCase {
    const char* stateHome;  // nullptr: unset
    const char* expected;   // relative to HOME ("~") or absolute
};

TEST(LogTargetTest, FilePathFollowsTheStateDirectory) {
    const std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const bool hadState = std::getenv("XDG_STATE_HOME") != nullptr;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const PathCase cases[] = {
        {"/tmp/state", "/tmp/state/mirex/mirex.log"},
        {nullptr, "~/.local/state/mirex/mirex.log"},
        {"", "~/.local/state/mirex/mirex.log"},
        {"relative/dir", "~/.local/state/mirex/mirex.log"},  // not absolute: ignored
    };
    for (const PathCase& c : cases) {
        if (c.stateHome) setenv("XDG_STATE_HOME", c.stateHome, 1);
        else unsetenv("XDG_STATE_HOME");
        std::string expected = c.expected;
        if (expected[0] == '~') expected = home + expected.substr(1);
        EXPECT_EQ(LogFilePath(), expected) << (c.stateHome ? c.stateHome : "(unset)");
    }
    if (hadState) setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
}

// Errors, warnings and verbose texts all reach the file, stamped, in a directory made for it;
// no window opens, not even at idle time.
TEST(LogTargetTest, EveryLevelGoesToTheFileWithATimeStampAndNoWindowOpens) {
    const std::string dir = MakeTempDir("mirex-log");
    const std::string path = dir + "/nested/mirex/mirex.log";
    ModalAnswer answer;  // any dialog fails the test
    {
        ActiveLog active(new LogTarget(path, LogTarget::kDefaultMaxBytes, false));
        wxLog::SetVerbose(true);
        wxLogError(wxASCII_STR("ReadFile(): end of file"));
        wxLogWarning(wxASCII_STR("Connection broken"));
        wxLogVerbose(wxASCII_STR("Wrote %d bytes"), 12);
        wxLogError(wxString::FromUTF8("Błąd %s"), wxString::FromUTF8("zażółć"));
        wxTheApp->ProcessIdle();
    }
    EXPECT_TRUE(answer.Records().empty());
    const std::string text = ReadFile(path);
    const std::regex stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
    std::istringstream lines(text);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
        got.push_back(line.substr(24));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"error: ReadFile(): end of file", "warning: Connection broken",
                                             "verbose: Wrote 12 bytes", "error: Błąd zażółć"}));
    std::system(("rm -rf '" + dir + "'").c_str());
}

// Points standard error (the descriptor) at a file for the scope; Text() is what was written.
class CapturedStderr {
public:
    explicit CapturedStderr(std::string path) : path(std::move(path)) {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        std::FILE* file = std::fopen(this->path.c_str(), "w");
        dup2(fileno(file), STDERR_FILENO);
        std::fclose(file);
    }
    ~CapturedStderr() { Restore(); }
    std::string Text() {
        Restore();
        return ReadFile(path);
    }

private:
    void Restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
    }
    std::string path;
    int saved = -1;
};

// The log target with its record entry open, so that a fatal record can be handed to it
// without the toolkit ending the process.
class OpenLogTarget : public LogTarget {
public:
    using LogTarget::DoLogRecord;
    using LogTarget::LogTarget;
};

std::vector<std::string> LinesWithoutStamps(const std::string& text) {
    std::istringstream lines(text);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line.size() > 24 ? line.substr(24) : line);
    return got;
}

// Standard error gets the errors (and a fatal error) only; the file gets every level, the
// protocol lines included.
TEST(LogTargetTest, StandardErrorGetsTheErrorsOnlyAndTheFileEverything) {
    const std::string dir = MakeTempDir("mirex-log");
    const std::string path = dir + "/mirex.log";
    CapturedStderr captured(dir + "/stderr");
    {
        auto* target = new OpenLogTarget(path);
        ActiveLog active(target);
        wxLog::SetVerbose(true);
        wxLogError(wxASCII_STR("ReadFile(): end of file"));
        wxLogWarning(wxASCII_STR("Connection broken"));
        wxLogMessage(wxASCII_STR("a message"));
        wxLogVerbose(wxASCII_STR("TX: 0286000100aa"));
        wxLogVerbose(wxASCII_STR("RX: 02860001:00:12:34"));
        wxLogRecordInfo info(__FILE__, __LINE__, __func__, "test");
        target->DoLogRecord(wxLOG_FatalError, wxASCII_STR("out of memory"), info);
    }
    EXPECT_EQ(LinesWithoutStamps(captured.Text()),
              (std::vector<std::string>{"error: ReadFile(): end of file", "fatal: out of memory"}));
    EXPECT_EQ(LinesWithoutStamps(ReadFile(path)),
              (std::vector<std::string>{"error: ReadFile(): end of file", "warning: Connection broken",
                                        "info: a message", "verbose: TX: 0286000100aa",
                                        "verbose: RX: 02860001:00:12:34", "fatal: out of memory"}));
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A log file that cannot be opened (a plain file where its folder should be, a folder where the
// file should be): standard error gets one line naming the file and the reason, whatever is
// logged after it; errors still reach standard error.
TEST(LogTargetTest, FileThatCannotBeOpenedIsNamedOnStandardErrorOnce) {
    struct Case {
        const char* name;
        const char* blocker;  // made as a plain file ("f:") or a folder ("d:") before the target
        const char* log;
        int error;
    };
    const Case cases[] = {
        {"plain file as the folder", "f:state", "state/mirex/mirex.log", ENOTDIR},
        {"folder as the file", "d:mirex.log", "mirex.log", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = MakeTempDir("mirex-log");
        const std::string blocker = dir + "/" + (c.blocker + 2);
        if (c.blocker[0] == 'f') {
            WriteWholeFile(blocker, "not a folder");
        } else {
            ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
        }
        const std::string path = dir + "/" + c.log;
        CapturedStderr captured(dir + "/stderr");
        {
            ActiveLog active(new LogTarget(path, 64));
            for (int i = 0; i < 20; ++i) wxLogError(wxASCII_STR("line %d"), i);
        }
        const std::string text = captured.Text();
        const std::string line = "mirex: the log file " + path + " cannot be opened (" + std::strerror(c.error) +
                                 "); the log is lost\n";
        EXPECT_EQ(text.substr(0, line.size()), line);
        EXPECT_EQ(text.find("cannot be opened", line.size()), std::string::npos) << text;
        EXPECT_NE(text.find("error: line 19"), std::string::npos) << text;
        std::system(("rm -rf '" + dir + "'").c_str());
    }
}

// The file never grows far past its bound: the older half moves aside, the newest lines stay.
TEST(LogTargetTest, FileIsKeptToItsBound) {
    const std::string dir = MakeTempDir("mirex-log");
    const std::string path = dir + "/mirex.log";
    {
        ActiveLog active(new LogTarget(path, 4096, false));
        for (int i = 0; i < 1000; ++i) wxLogError(wxASCII_STR("line %d of the flood"), i);
    }
    const std::string current = ReadFile(path);
    const std::string older = ReadFile(path + ".1");
    EXPECT_LE(current.size(), 4096u + 100u);
    EXPECT_LE(older.size(), 4096u + 100u);
    EXPECT_FALSE(older.empty());
    EXPECT_NE(current.find("line 999 of the flood"), std::string::npos);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
