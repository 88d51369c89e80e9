// SPDX-License-Identifier: MIT
#pragma once

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quillon {

// A file descriptor with one owner: closed when the owner goes, so no path out of a function
// leaks it or closes it twice. Close() is for the caller who must know that the close itself
// succeeded (a written file's last error can come from close); its errno is returned, not left
// in errno for a later call to overwrite.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Gives the descriptor up without closing it (to fdopendir, which closes it with the stream).
    int Release() { return std::exchange(fd_, -1); }
    // Closes the held descriptor, if any, and holds `fd` instead. A failed close is not reported
    // here: nothing written through a descriptor given up this way was waiting for it.
    void Reset(int fd = -1) {
        const int old = std::exchange(fd_, fd);
        if (old >= 0) {
            const int saved = errno;
            ::close(old);
            errno = saved;
        }
    }
    // Closes it now: 0, or the errno of the failed close.
    int Close() {
        const int old = std::exchange(fd_, -1);
        if (old < 0 || ::close(old) == 0) return 0;
        return errno;
    }

  private:
    int fd_ = -1;
};

}  // namespace quillon
#endif
