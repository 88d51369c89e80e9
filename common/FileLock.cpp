#include "common/FileLock.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quillon {

#ifdef _WIN32

// Windows runs one writer per file through its profile functions; no lock there.
FileLock::FileLock(const std::string&, Kind) {}
FileLock::~FileLock() = default;

#else

FileLock::FileLock(const std::string& path, Kind kind) {
    const int flags = kind == Kind::CreateFile ? O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW
                                               : O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

#endif

}  // namespace quillon
