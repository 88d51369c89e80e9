#include "common/FileLock.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "common/PathText.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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

// A folder: a named mutex every Quillon process of the session takes. A lock file: a byte-range
// lock on it. Both end with the process, so a killed writer never leaves a lock behind.
FileLock::FileLock(const std::string& path, Kind kind) {
    if (kind == Kind::CreateFile) {
        const HANDLE h = CreateFileW(PathFromText(path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return;
        OVERLAPPED whole{};
        if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
            CloseHandle(h);
            return;
        }
        handle_ = h;
        return;
    }
    const std::wstring name = FolderMutexName(path);
    if (name.empty()) return;
    const HANDLE m = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!m) return;
    // Abandoned: its holder ended without releasing it, and the lock is ours.
    const DWORD waited = WaitForSingleObject(m, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(m);
        return;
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
