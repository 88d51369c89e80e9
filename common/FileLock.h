// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "common/Clock.h"
#ifndef _WIN32
#include "common/UniqueFd.h"
#endif

namespace quillon {

// How long a lock is waited for, and who hears that it is being waited for.
struct LockWait {
    // A holder that keeps the lock longer than this makes the lock fail (TimedOut) rather than
    // leave the program hanging without a word.
    Clock::Duration bound = std::chrono::seconds(10);
    // Called once, as soon as the lock turns out to be held by someone else.
    std::function<void()> onWaiting;
    Clock* clock = nullptr;  // the system's clock when none is given
    // A thread that must not stop (the desktop program's UI thread): taken there, the lock is only
    // tried, as WithoutWaiting; other threads (a scan's) wait as the bound says.
    std::thread::id triesOnlyOn = std::thread::id();
    // Asked between tries: true gives the wait up (Stopped), the lock not taken. The CLI's held
    // Ctrl-C, which ends a write that has sent nothing yet.
    std::function<bool()> stop = nullptr;
};

// A wait that only tries: for a thread that must not stop (the desktop program's UI thread). A
// lock held elsewhere fails at once, as TimedOut, and the caller says so instead of waiting.
inline LockWait WithoutWaiting() {
    LockWait wait;
    wait.bound = Clock::Duration::zero();
    return wait;
}
// Whether a lock taken on this thread with `wait` waits for a holder elsewhere, or only tries.
inline bool Waits(const LockWait& wait) {
    return wait.bound > Clock::Duration::zero() && std::this_thread::get_id() != wait.triesOnlyOn;
}

// An advisory lock, held from construction to destruction: every program of ours that changes the
// same files takes it first, so two writers take turns instead of mixing their changes. It is
// tried without blocking and tried again for at most the wait's bound. Where the path cannot be
// opened there is no lock and Held() is false with Error() saying why.
class FileLock {
  public:
    enum class Kind { Existing, CreateFile, NamedMutex };
    // Existing: lock a file or folder that is there. CreateFile: a lock file, made when missing
    // (readable and writable by everyone, so that users and root share it; a link is refused).
    // NamedMutex (Windows only): `path` names a mutex ("Local\\..."), shared by every process that
    // opens that name and let go when its holder ends.
    explicit FileLock(const std::string& path, Kind kind = Kind::Existing, const LockWait& wait = {});
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

#ifdef _WIN32
    bool Held() const {
        return handle_ != nullptr;
    }
#else
    bool Held() const {
        return static_cast<bool>(fd_);
    }
#endif
    // The holder kept it past the bound.
    bool TimedOut() const {
        return timedOut_;
    }
    // The wait's `stop` ended it before the lock was free.
    bool Stopped() const {
        return stopped_;
    }
    // The errno of a failed open or lock; 0 when held, timed out or stopped.
    int Error() const {
        return error_;
    }

  private:
    bool timedOut_ = false;
    bool stopped_ = false;
    int error_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;  // the held mutex (a folder) or the locked lock file
    bool mutex_ = false;
#else
    UniqueFd fd_;  // closing it releases the lock
#endif
};

}  // namespace quillon
