#include "common/FileLock.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quillon {

#ifdef _WIN32

// Windows runs one writer per file through its profile functions; no lock there.
FileLock::FileLock(const std::string&, Kind, const LockWait&) {}
FileLock::~FileLock() = default;

#else

namespace {

// Short enough that a lock given up is taken soon after; flock has no timed wait of its own.
constexpr Clock::Duration kRetryInterval{50};

int OpenLockFile(const std::string& path, FileLock::Kind kind) {
    if (kind == FileLock::Kind::Existing) return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd >= 0 || errno != EACCES) return fd;
    // Made by another user: a shared lock file is locked through a read-only descriptor as well.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

}  // namespace

FileLock::FileLock(const std::string& path, Kind kind, const LockWait& wait) {
    const int fd = OpenLockFile(path, kind);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    Clock& clock = wait.clock ? *wait.clock : SystemClock::Instance();
    const Clock::Duration start = clock.Now();
    bool told = false;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EINTR) continue;
        if (why != EWOULDBLOCK) {
            ::close(fd);
            error_ = why;
            return;
        }
        if (clock.Now() - start >= wait.bound) {
            ::close(fd);
            timedOut_ = true;
            return;
        }
        if (!told && wait.onWaiting) wait.onWaiting();
        told = true;
        clock.SleepFor(kRetryInterval);
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

#endif

}  // namespace quillon
