// SPDX-License-Identifier: MIT
#include "common/FileLock.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "common/PathText.h"
#include "common/windows/WideText.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#endif

namespace quillon {

#ifdef _WIN32

namespace {

// The mutex of a folder: named after its final path (links and short names resolved) in upper
// case, so every name of the folder leads to the same mutex. A share-mode lock on the folder
// itself would also refuse the renames into it that the writers make.
std::wstring FolderMutexName(const std::string& path) {
    const HANDLE h = CreateFileW(PathFromText(path).wstring().c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
    if (length >= name.size()) {
        name.resize(length + 1);
        length = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
    }
    CloseHandle(h);
    if (length == 0 || length >= name.size()) return {};
    name.resize(length);
    CharUpperBuffW(name.data(), length);
    // FNV-1a over the UTF-16 units: mutex names cannot hold "\\" and are limited in length.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : name) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t text[64];
    swprintf(text, 64, L"Local\\Quillon-folder-%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

// A folder: a named mutex every Quillon process of the session takes; a named mutex: that one. A
// lock file: a byte-range lock on it. Both end with the process, so a killed writer never leaves a lock
// behind. Tried without waiting, again every little while up to the wait's bound, as on POSIX.
FileLock::FileLock(const std::string& path, Kind kind, const LockWait& wait) {
    Clock& clock = wait.clock ? *wait.clock : SystemClock::Instance();
    const Clock::Duration start = clock.Now();
    bool told = false;
    // True while the bound allows another try, after saying once that the lock is held elsewhere.
    auto again = [&] {
        if (!Waits(wait) || clock.Now() - start >= wait.bound) {
            timedOut_ = true;
            return false;
        }
        if (wait.stop && wait.stop()) {
            stopped_ = true;
            return false;
        }
        if (!told && wait.onWaiting) wait.onWaiting();
        told = true;
        clock.SleepFor(Clock::Duration(50));
        return true;
    };
    if (kind == Kind::CreateFile) {
        const HANDLE h = CreateFileW(PathFromText(path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            error_ = EACCES;
            return;
        }
        for (;;) {
            OVERLAPPED whole{};
            if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) break;
            if (GetLastError() != ERROR_LOCK_VIOLATION || !again()) {
                if (!timedOut_ && !stopped_) error_ = EIO;
                CloseHandle(h);
                return;
            }
        }
        handle_ = h;
        return;
    }
    const std::wstring name = kind == Kind::NamedMutex ? WideFromUtf8(path) : FolderMutexName(path);
    if (name.empty()) {
        error_ = ENOENT;
        return;
    }
    const HANDLE m = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!m) {
        error_ = EACCES;
        return;
    }
    // Abandoned: its holder ended without releasing it, and the lock is ours.
    for (;;) {
        const DWORD waited = WaitForSingleObject(m, 0);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) break;
        if (waited != WAIT_TIMEOUT || !again()) {
            if (!timedOut_ && !stopped_) error_ = EIO;
            CloseHandle(m);
            return;
        }
    }
    handle_ = m;
    mutex_ = true;
}

FileLock::~FileLock() {
    if (!handle_) return;
    if (mutex_) ReleaseMutex(handle_);
    CloseHandle(handle_);  // closing the lock file releases its lock
}

#else

namespace {

// Short enough that a lock given up is taken soon after; flock has no timed wait of its own.
constexpr Clock::Duration kRetryInterval{50};

int OpenLockFile(const std::string& path, FileLock::Kind kind) {
    if (kind == FileLock::Kind::NamedMutex) {
        errno = ENOTSUP;  // a Windows object; locks here are files
        return -1;
    }
    if (kind == FileLock::Kind::Existing) return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd >= 0 || errno != EACCES) return fd;
    // Made by another user: a shared lock file is locked through a read-only descriptor as well.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

}  // namespace

FileLock::FileLock(const std::string& path, Kind kind, const LockWait& wait) {
    UniqueFd fd(OpenLockFile(path, kind));
    if (!fd) {
        error_ = errno;
        return;
    }
    Clock& clock = wait.clock ? *wait.clock : SystemClock::Instance();
    const Clock::Duration start = clock.Now();
    bool told = false;
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EINTR) continue;
        if (why != EWOULDBLOCK) {
            error_ = why;
            return;
        }
        if (!Waits(wait) || clock.Now() - start >= wait.bound) {
            timedOut_ = true;
            return;
        }
        if (wait.stop && wait.stop()) {
            stopped_ = true;
            return;
        }
        if (!told && wait.onWaiting) wait.onWaiting();
        told = true;
        clock.SleepFor(kRetryInterval);
    }
    fd_ = std::move(fd);
}

FileLock::~FileLock() = default;

#endif

}  // namespace quillon
