/*
 * Test helpers over plain files, /proc and the C library: whole-file reading and writing, the
 * immutable flag through the flag ioctls, resident memory, temporary directories, a locale switch
 * that returns what RestoreLocale needs, and a wx assertion handler.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that failed to open inserts nothing, so the result is empty.
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text) {
    // The temporary stream closes, and so flushes, at the end of this statement; a failed write is
    // not reported.
    std::ofstream(path, std::ios::binary) << text;
}

std::string SetImmutable(const std::string& path, bool immutable) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    int flags = 0;
    std::string why;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        why = std::string("the file system keeps no file flags: ") + std::strerror(errno);
    } else {
        // Read, change one bit, write back: every other flag the file had is kept.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            why = std::string("the immutable flag is refused (needs root): ") + std::strerror(errno);
    }
    close(fd);
    return why;
}

long ResidentKiB() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

std::string MakeTempDir(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
}

const char* TestLocalePath() { return MIREX_TEST_LOCPATH; }

std::string UsePolishLocale() {
    // Copied at once, because the string setlocale returns may be overwritten by the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    setenv("LOCPATH", TestLocalePath(), 1);
    if (!std::setlocale(LC_ALL, "pl_PL.UTF-8")) return std::string();
    return previous;
}

void RestoreLocale(const std::string& previous) {
    // Empty is UsePolishLocale's failure result, so restoring after a failed switch does nothing.
    if (!previous.empty()) std::setlocale(LC_ALL, previous.c_str());
}

namespace {
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    std::fprintf(stderr, "wx assert %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
    // ADD_FAILURE is non-fatal, so the test carries on after the assertion.
    ADD_FAILURE() << "wx assertion failed: " << cond.utf8_str() << " " << msg.utf8_str();
}
}  // namespace

void FailTestsOnWxAssert() { wxSetAssertHandler(FailOnAssert); }
