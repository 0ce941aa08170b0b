// The program's log. Diagnostics (driver errors, warnings and verbose texts) never open a
// window: every one goes to a log file in the XDG state directory, errors also to standard
// error, each line with a time stamp. The file is kept to a bounded size: when it grows past the limit it is
// moved to "<name>.1" (replacing an older one) and a new file is started.
#pragma once

#include <wx/log.h>

#include <cstdio>
#include <string>

class LogTarget : public wxLog {
public:
    static constexpr long kDefaultMaxBytes = 1024 * 1024;

    // An empty path leaves standard error alone; a file that cannot be opened is named on
    // standard error once, with the reason (errors still reach standard error as usual).
    explicit LogTarget(const std::string& path, long maxBytes = kDefaultMaxBytes, bool toStderr = true);
    ~LogTarget() override;
    LogTarget(const LogTarget&) = delete;
    LogTarget& operator=(const LogTarget&) = delete;

    const std::string& GetPath() const { return path; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
    void OpenFile();
    void RotateIfFull();
    // "2024-05-01 13:45:07.123"; the date and time part is formatted once per second.
    const std::string& Stamp(const wxLogRecordInfo& info);

    std::string path;
    long maxBytes;
    bool toStderr;
    std::FILE* file = nullptr;
    bool openFailureTold = false;  // standard error was told once that the file cannot be opened
    long fileBytes = 0;  // counted as written, so that no line has to ask the file for its size
    long long stampSecond = -1;
    std::string stampSecondText;
    std::string stamp;
    std::string line;  // reused: a verbose line comes with every received report
};

// mirex/mirex.log in the user's state folder ($XDG_STATE_HOME when absolute, else
// $HOME/.local/state), as bytes; empty when no folder can be found.
std::string LogFilePath();

// Makes LogTarget the active log target (verbose texts included) for the program's lifetime.
// With no folder for the log, standard error is told so once.
void InstallLogTarget();
