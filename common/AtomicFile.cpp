#include "common/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
// windows.h first: the others build on it.
#include <aclapi.h>
#include <process.h>

#include <algorithm>

#include "common/windows/WideText.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, const fs::path& path, const std::string& why) {
    if (error) *error = path.string() + ": " + why;
    return false;
}

// A name nobody else uses at the same moment: process, a counter, and the attempt.
fs::path TempPathBeside(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const long pid = _getpid();
#else
    const long pid = static_cast<long>(::getpid());
#endif
    fs::path temp = target;
    temp += ".tmp-" + std::to_string(pid) + "-" + std::to_string(counter++) + "-" + std::to_string(attempt);
    return temp;
}

#ifndef _WIN32

bool WriteAll(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // best effort: the rename itself is already atomic
    ::close(fd);
}

#endif

}  // namespace

#ifdef _WIN32

// Links are the system's to follow here: ReplaceFileW and MoveFileExW act on the name given.
fs::path ResolveWriteTarget(const fs::path& path, std::string*) {
    return path;
}

namespace {

// The old file's access list (DACL) onto the new one, inherited or its own as it was, so the
// replacement reaches the same people. Nothing to copy when it cannot be read.
bool CopyAccessList(const std::wstring& from, HANDLE to) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(sd, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                   : UNPROTECTED_DACL_SECURITY_INFORMATION);
    const bool ok =
        !dacl || SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    LocalFree(sd);
    return ok;
}

}  // namespace

// The new text goes to a file of its own beside the target, takes the old file's attributes and
// access list, reaches the disk (FlushFileBuffers) and then takes the target's place in one rename
// (MoveFileExW, write-through). ReplaceFileW is no single step: a kill between its renames left
// no file at all. A kill or power loss at any point leaves the old file or the new one, whole.
bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string* error, unsigned) {
    const std::wstring target = path.wstring();
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD why = GetLastError();
        if (why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND)
            return Fail(error, path, SystemErrorText(why));
    } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return Fail(error, path, "not a regular file");
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
        // The system would refuse the replacement too, but only after the new text is written.
        return Fail(error, path, "the file is read-only");
    }
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = exists ? attributes : 0;
    fs::path temp;
    HANDLE out = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 8 && out == INVALID_HANDLE_VALUE; ++attempt) {
        temp = TempPathBeside(path, attempt);
        // CREATE_NEW: never a file planted at the name; no sharing while it is half written.
        out = CreateFileW(temp.wstring().c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return Fail(error, path, SystemErrorText(GetLastError()));
    }
    if (out == INVALID_HANDLE_VALUE) return Fail(error, path, "no free temporary name beside it");
    bool ok = !exists || (SetFileInformationByHandle(out, FileBasicInfo, &basic, sizeof basic) &&
                          CopyAccessList(target, out));
    for (std::size_t done = 0; ok && done < contents.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(out, contents.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(out);
    DWORD why = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(out);
    const std::wstring replacement = temp.wstring();
    if (ok) {
        ok = MoveFileExW(replacement.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        why = ok ? ERROR_SUCCESS : GetLastError();
    }
    if (!ok) {
        DeleteFileW(replacement.c_str());
        return Fail(error, path, SystemErrorText(why == ERROR_SUCCESS ? ERROR_WRITE_FAULT : why));
    }
    return true;
}

#else

namespace {

bool ReadAll(int fd, std::string& out) {
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(chunk, static_cast<std::size_t>(n));
    }
}

bool PwriteAll(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n =
            ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool Overwrite(int fd, std::string_view content) {
    return PwriteAll(fd, content) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
           ::fsync(fd) == 0;
}

// The new file could not take the old one's owner, group or mode, so the old file itself is
// rewritten. `copy` already holds the whole new text on disk: the space is there and a crash
// leaves it beside the file. A failure part-way puts the old bytes back.
bool WriteInPlace(const fs::path& path, std::string_view contents, int& savedErrno) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        savedErrno = errno;
        return false;
    }
    std::string old;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, old);
    if (!ok) {
        savedErrno = errno ? errno : EIO;
        ::close(fd);
        return false;
    }
    if (!Overwrite(fd, contents)) {
        savedErrno = errno ? errno : EIO;
        (void)Overwrite(fd, old);  // the old bytes fit where they were
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace

fs::path ResolveWriteTarget(const fs::path& path, std::string* error) {
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
        const fs::path folder = current.parent_path().empty() ? fs::path(".") : current.parent_path();
        struct stat dir {};
        if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH) &&
            link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) {
            Fail(error, path, "is a link owned by another user in a shared folder; it is not followed");
            return {};
        }
        std::error_code ec;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            Fail(error, path, ec.message());
            return {};
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    Fail(error, path, std::strerror(ELOOP));
    return {};
}

bool WriteFileAtomically(const fs::path& requested, std::string_view contents, std::string* error,
                         unsigned newFileMode) {
    const fs::path path = ResolveWriteTarget(requested, error);
    if (path.empty()) return false;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Fail(error, path, std::strerror(errno));
    if (exists) {
        if (!S_ISREG(st.st_mode)) return Fail(error, path, "not a regular file");
        // Read-only means read-only, even for a user (root) whom the system would let write.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
            return Fail(error, path, std::strerror(EACCES));
    }
    fs::path temp;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = TempPathBeside(path, attempt);
        // O_EXCL: never follow a planted file or link at the temporary name. Owner-only until it
        // has the old file's mode, so nobody else opens the new text half-written.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    exists ? 0600 : static_cast<mode_t>(newFileMode & 0777));
        if (fd < 0 && errno != EEXIST) return Fail(error, path, std::strerror(errno));
    }
    if (fd < 0) return Fail(error, path, "no free temporary name beside it");
    bool keepsIdentity = true;
    if (exists) {
        // The new file takes the old one's owner and group where allowed, then its permissions
        // (after chown, which may clear set-id bits).
        struct stat made {};
        const bool owned = ::fchown(fd, st.st_uid, st.st_gid) == 0;
        keepsIdentity = owned && ::fchmod(fd, st.st_mode & 07777) == 0 && ::fstat(fd, &made) == 0 &&
                        made.st_uid == st.st_uid && made.st_gid == st.st_gid &&
                        (made.st_mode & 07777) == (st.st_mode & 07777);
    }
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && keepsIdentity && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    } else if (ok && !keepsIdentity) {
        ok = WriteInPlace(path, contents, savedErrno);
        ::unlink(temp.c_str());
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(error, path, std::strerror(savedErrno ? savedErrno : EIO));
    }
    SyncFolder(path.parent_path());
    return true;
}

#endif

}  // namespace quillon
