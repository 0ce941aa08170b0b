/*
 * Creates a file under the first name not yet taken, either the path itself or the path with a
 * numeric suffix from 1 to 999. WriteAll loops over partial writes and syncs, and a failed write
 * or close unlinks the half-written file before returning an empty name.
 */
#include "platform/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
constexpr int kMaxSuffix = 999;

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return fsync(fd) == 0;
}
}  // namespace

std::string WriteNewFile(const std::string& path, const std::string& data, std::string& error) {
    for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
        const std::string name = suffix == 0 ? path : path + "." + std::to_string(suffix);
        // O_EXCL fails with EEXIST on a taken name, so the loop tries the next suffix instead of
        // truncating that file.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = "cannot create " + name + ": " + std::strerror(errno);
            return std::string();
        }
        const bool written = WriteAll(fd, data);
        // Saved now because close may overwrite errno.
        const int writeErrno = errno;
        // close reports late write errors of some file systems (NFS).
        if (close(fd) != 0 || !written) {
            // If the write succeeded, the failure came from close, so its errno is reported;
            // otherwise the errno saved after WriteAll is.
            error = "cannot write " + name + ": " + std::strerror(written ? errno : writeErrno);
            unlink(name.c_str());
            return std::string();
        }
        return name;
    }
    error = "no free name beside " + path;
    return std::string();
}

}  // namespace platform
