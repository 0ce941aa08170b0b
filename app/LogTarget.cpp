#include "app/LogTarget.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/UserFolders.h"

namespace {

const char* LevelName(wxLogLevel level) {
    switch (level) {
        case wxLOG_FatalError:
            return "fatal";
        case wxLOG_Error:
            return "error";
        case wxLOG_Warning:
            return "warning";
        case wxLOG_Info:
        case wxLOG_Status:
            return "verbose";
        case wxLOG_Debug:
        case wxLOG_Trace:
            return "debug";
        default:
            return "info";
    }
}

}  // namespace

LogTarget::LogTarget(const std::string& path, long maxBytes, bool toStderr)
    : path(path), maxBytes(maxBytes), toStderr(toStderr) {
    OpenFile();
}

LogTarget::~LogTarget() {
    if (file) std::fclose(file);
}

void LogTarget::OpenFile() {
    if (path.empty()) return;
    const size_t slash = path.rfind('/');
    int folderError = 0;  // a folder that cannot be made shows as the file's open error below
    if (slash != std::string::npos && slash > 0) platform::MakeFolders(path.substr(0, slash), folderError);
    file = std::fopen(path.c_str(), "a");
    if (!file && !openFailureTold) {
        // The program works on without its log, but that is said once: nothing else would.
        std::fprintf(stderr, "mirex: the log file %s cannot be opened (%s); the log is lost\n", path.c_str(),
                     std::strerror(errno));
        std::fflush(stderr);
        openFailureTold = true;
    }
    fileBytes = 0;
    if (file && std::fseek(file, 0, SEEK_END) == 0) fileBytes = std::ftell(file);
}

const std::string& LogTarget::Stamp(const wxLogRecordInfo& info) {
    const wxLongLong_t ms = info.timestampMS;
    const time_t seconds = static_cast<time_t>(ms / 1000);
    if (seconds != stampSecond) {
        tm local{};
        localtime_r(&seconds, &local);
        char text[32];
        const size_t used = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        stampSecondText.assign(text, used);
        stampSecond = seconds;
    }
    char milliseconds[8];
    std::snprintf(milliseconds, sizeof milliseconds, ".%03d", static_cast<int>(ms % 1000));
    stamp = stampSecondText;
    stamp += milliseconds;
    return stamp;
}

void LogTarget::RotateIfFull() {
    if (!file || fileBytes < maxBytes) return;
    std::fclose(file);
    file = nullptr;
    std::rename(path.c_str(), (path + ".1").c_str());
    OpenFile();
}

void LogTarget::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) {
    line = Stamp(info);
    line += ' ';
    line += LevelName(level);
    line += ": ";
    const wxScopedCharBuffer text = message.utf8_str();
    line.append(text.data(), text.length());
    line += '\n';
    // Standard error gets the errors only; warnings, verbose texts and every protocol line are
    // for the file.
    if (toStderr && level <= wxLOG_Error) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    if (file) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fflush(file);  // the log must survive a crash that follows
        fileBytes += static_cast<long>(line.size());
        RotateIfFull();
    }
}

std::string LogFilePath() {
    const std::string folder = platform::CurrentUserFolders().state;
    return folder.empty() ? std::string() : folder + "/mirex/mirex.log";
}

void InstallLogTarget() {
    wxLog::SetVerbose(true);
    const std::string path = LogFilePath();
    if (path.empty()) {
        // The program works on without its log, but that is said once: nothing else would.
        std::fprintf(stderr, "mirex: no folder for the log file can be found (HOME is unset or empty and the account "
                             "has no home folder); the log is lost\n");
        std::fflush(stderr);
    }
    delete wxLog::SetActiveTarget(new LogTarget(path));
}
