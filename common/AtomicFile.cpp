// SPDX-License-Identifier: MIT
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

#include "common/PathText.h"
#include "common/windows/WideText.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "common/RaceSeam.h"
#endif

namespace quillon {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, const fs::path& path, const std::string& why) {
    if (error) *error = path.string() + ": " + why;
    return false;
}

#ifdef _WIN32

// A name nobody else uses at the same moment: process, a counter, and the attempt.
fs::path TempPathBeside(const fs::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const long pid = _getpid();
    fs::path temp = target;
    temp += ".tmp-" + std::to_string(pid) + "-" + std::to_string(counter++) + "-" + std::to_string(attempt);
    return temp;
}

#else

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

#endif

}  // namespace

#ifdef _WIN32

ReplaceableFile::~ReplaceableFile() = default;

bool ReplaceableFile::Open(const fs::path& path, std::string*, bool) {
    target_ = path;
    std::error_code ec;
    exists_ = fs::exists(path, ec);
    return true;
}

InputFile ReplaceableFile::Read(std::size_t maxBytes, bool text) const {
    return ReadInputFile(PathText(target_), maxBytes, text);
}

bool ReplaceableFile::Replace(std::string_view contents, std::string* error, unsigned newFileMode) {
    return WriteFileAtomically(target_, contents, error, newFileMode);
}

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

constexpr char kTempMark[] = ".quillon-";
constexpr std::size_t kRandomLength = 10;

std::string RandomText(std::size_t n) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += kDigits[random() % 36];
    return s;
}

// The part of a temporary name that tells whose it is: as much of the name as leaves room for the
// mark and the random part within NAME_MAX, so any name that fits has a temporary name that fits.
std::string TempPrefix(const std::string& name) {
    const std::size_t room = NAME_MAX - 1 - (sizeof kTempMark - 1) - kRandomLength;
    return "." + name.substr(0, room) + kTempMark;
}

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

// Every extended attribute of `from` (the ACL among them, as system.posix_acl_access) onto `to`.
// False when one cannot be set; a file system without them has none to copy.
bool CopyAttributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string names(static_cast<std::size_t>(size), '\0');
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) return false;
    names.resize(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* name = names.c_str() + at;
        if (!*name) break;
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0) return false;
        std::string value(static_cast<std::size_t>(length), '\0');
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

ReplaceableFile::~ReplaceableFile() {
    if (fd_ >= 0) ::close(fd_);
    if (folder_ >= 0) ::close(folder_);
}

bool ReplaceableFile::Open(const fs::path& path, std::string* error, bool followLinks) {
    target_ = followLinks ? ResolveWriteTarget(path, error) : path;
    if (target_.empty()) return false;
    if (target_.filename().empty() || target_.filename() == "." || target_.filename() == "..")
        return Fail(error, path, "names a folder, not a file");
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return Fail(error, path, "its folder " + folder.string() + ": " + std::strerror(errno));
    const std::string name = target_.filename().string();
    AtRacePoint(RacePoint::ReplaceFileResolved);
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    fd_ = ::openat(folder_, name.c_str(), O_RDWR | kFlags);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR))
        fd_ = ::openat(folder_, name.c_str(), O_RDONLY | kFlags);  // looked at, then refused below
    if (fd_ < 0) {
        if (errno == ENOENT) return true;  // a new file
        if (errno == ELOOP && !followLinks)
            return Fail(error, path, "is a symbolic link, which is not followed here; nothing was written");
        if (errno == ELOOP)
            return Fail(error, path, "became a symbolic link while it was being saved; nothing was written");
        return Fail(error, path, std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Fail(error, path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Fail(error, path, "not a regular file");
    // Read-only means read-only, even for a user (root) whom the system would let write.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || (::fcntl(fd_, F_GETFL) & O_ACCMODE) != O_RDWR)
        return Fail(error, path, std::string(std::strerror(EACCES)) + " (the file is read-only)");
    exists_ = true;
    AtRacePoint(RacePoint::ReplaceFileOpened);
    return true;
}

InputFile ReplaceableFile::Read(std::size_t maxBytes, bool text) const {
    InputFile f;
    if (!exists_) {
        f.status = InputFileStatus::Missing;
        f.reason = "no such file";
        return f;
    }
    std::string bytes;
    if (::lseek(fd_, 0, SEEK_SET) != 0 || !ReadAll(fd_, bytes)) {
        f.status = InputFileStatus::Unreadable;
        f.reason = std::string("cannot be read: ") + std::strerror(errno);
        return f;
    }
    if (bytes.size() > maxBytes) {
        f.status = InputFileStatus::TooLarge;
        f.reason = "is larger than " + std::to_string(maxBytes) + " bytes";
        return f;
    }
    if (text && bytes.find('\0') != std::string::npos) {
        f.status = InputFileStatus::NotText;
        f.reason = "is not a text file (it holds NUL bytes; UTF-16 or binary?)";
        return f;
    }
    f.bytes = std::move(bytes);
    return f;
}

bool ReplaceableFile::Replace(std::string_view contents, std::string* error, unsigned newFileMode) {
    if (folder_ < 0) return Fail(error, target_, "was not opened");
    const std::string name = target_.filename().string();
    const fs::path folderPath = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    const auto folderFailure = [&](int e) {
        if (e == EROFS) return Fail(error, target_, "is on a read-only file system");
        return Fail(error, target_,
                    "no new file can be made in its folder " + folderPath.string() + ": " + std::strerror(e));
    };
    struct stat old {};
    if (exists_ && ::fstat(fd_, &old) != 0) return Fail(error, target_, std::strerror(errno));

    // Leftovers of a killed save of this file (named temporary files only).
    const std::string prefix = TempPrefix(name);
    if (const int dup = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); dup >= 0) {
        if (DIR* dir = ::fdopendir(dup)) {
            std::vector<std::string> leftovers;
            while (const dirent* e = ::readdir(dir)) {
                const std::string entry = e->d_name;
                struct stat st {};
                if (entry.size() == prefix.size() + kRandomLength &&
                    entry.compare(0, prefix.size(), prefix) == 0 &&
                    ::fstatat(folder_, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                    st.st_uid == ::geteuid())
                    leftovers.push_back(entry);
            }
            ::closedir(dir);
            for (const std::string& l : leftovers) ::unlinkat(folder_, l.c_str(), 0);
        } else {
            ::close(dup);
        }
    }

    // The new file: unnamed where the file system allows, so a kill leaves nothing behind.
    const mode_t mode = exists_ ? 0600 : static_cast<mode_t>(newFileMode & 0777);
    bool unnamed = true;
    std::string temp;
    int fd = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return folderFailure(errno);
    if (fd < 0) {
        unnamed = false;
        for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            temp = prefix + RandomText(kRandomLength);
            // O_EXCL: never follow a planted file or link at the temporary name.
            fd = ::openat(folder_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST) return folderFailure(errno);
        }
        if (fd < 0) return Fail(error, target_, "no free temporary name beside it");
    }
    struct Closer {
        int& fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } closer{fd};
    const auto removeTemp = [&] {
        if (!temp.empty()) ::unlinkat(folder_, temp.c_str(), 0);
    };

    bool keepsIdentity = true;
    if (exists_) {
        // Owner and group where allowed, the attributes (ACLs), then the permissions (after chown,
        // which may clear set-id bits).
        struct stat made {};
        keepsIdentity = ::fchown(fd, old.st_uid, old.st_gid) == 0 && CopyAttributes(fd_, fd) &&
                        ::fchmod(fd, old.st_mode & 07777) == 0 && ::fstat(fd, &made) == 0 &&
                        made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
                        (made.st_mode & 07777) == (old.st_mode & 07777);
    }
    if (!WriteAll(fd, contents) || ::fsync(fd) != 0) {
        const int e = errno;
        removeTemp();
        return Fail(error, target_, std::strerror(e ? e : EIO));
    }

    // A name for the unnamed file: for a new file its own name, which a link never takes from
    // another file (so a name someone made meanwhile is not replaced); else one beside it.
    const auto linkUnnamed = [&](const std::string& as) {
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, proc.c_str(), folder_, as.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno == EEXIST) return false;
        return ::linkat(fd, "", folder_, as.c_str(), AT_EMPTY_PATH) == 0;
    };
    if (!exists_) {
        const bool linked =
            unnamed ? linkUnnamed(name) : ::linkat(folder_, temp.c_str(), folder_, name.c_str(), 0) == 0;
        const int e = errno;
        removeTemp();
        if (!linked && e == EEXIST)
            return Fail(error, target_,
                        "was created by someone else while it was being saved; nothing was written");
        if (!linked) return Fail(error, target_, std::strerror(e));
        (void)::fsync(folder_);
        return true;
    }
    if (unnamed) {
        bool linked = false;
        for (unsigned attempt = 0; attempt < 8 && !linked; ++attempt) {
            temp = prefix + RandomText(kRandomLength);
            linked = linkUnnamed(temp);
            if (!linked && errno != EEXIST) return Fail(error, target_, std::strerror(errno));
        }
        if (!linked) return Fail(error, target_, "no free temporary name beside it");
    }

    const auto stillOurs = [&](const char* entry) {
        struct stat now {};
        return ::fstatat(folder_, entry, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, old);
    };
    const auto raced = [&] {
        return Fail(error, target_, "was replaced or removed while it was being saved; nothing was written");
    };
    if (keepsIdentity) {
        // Swapped in one step, and swapped back unless what came out is the file we read: the
        // check and the replacement cannot be told apart by anyone in between.
        if (::renameat2(folder_, temp.c_str(), folder_, name.c_str(), RENAME_EXCHANGE) == 0) {
            if (!stillOurs(temp.c_str())) {
                (void)::renameat2(folder_, temp.c_str(), folder_, name.c_str(), RENAME_EXCHANGE);
                removeTemp();
                return raced();
            }
            removeTemp();
            (void)::fsync(folder_);
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOENT) {
            const int e = errno;
            removeTemp();
            return Fail(error, target_, std::strerror(e));
        }
        // No exchange here (or the name is gone): check, then rename.
        if (!stillOurs(name.c_str())) {
            removeTemp();
            return raced();
        }
        if (::renameat(folder_, temp.c_str(), folder_, name.c_str()) != 0) {
            const int e = errno;
            removeTemp();
            return Fail(error, target_, std::strerror(e));
        }
        (void)::fsync(folder_);
        return true;
    }

    // The new file could not take the old one's owner, group, mode or attributes, so the old file
    // itself is rewritten through its descriptor. The whole new text is already on disk beside it
    // (`temp`): a failure or a kill leaves it there, and a failure puts the old bytes back.
    if (!stillOurs(name.c_str())) {
        removeTemp();
        return raced();
    }
    std::string previous;
    if (::lseek(fd_, 0, SEEK_SET) != 0 || !ReadAll(fd_, previous)) {
        const int e = errno;
        removeTemp();
        return Fail(error, target_, std::strerror(e ? e : EIO));
    }
    if (!Overwrite(fd_, contents)) {
        const int e = errno ? errno : EIO;
        if (Overwrite(fd_, previous)) {
            removeTemp();
            return Fail(error, target_, std::strerror(e));
        }
        return Fail(
            error, target_,
            std::string(std::strerror(e)) + "; the new text is whole in " + (folderPath / temp).string());
    }
    removeTemp();
    return true;
}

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
    ReplaceableFile file;
    return file.Open(requested, error) && file.Replace(contents, error, newFileMode);
}

#endif

bool ReplaceFileNotFollowingLinks(const fs::path& path, std::string_view contents, std::string* error) {
    ReplaceableFile file;
    return file.Open(path, error, false) && file.Replace(contents, error);
}

}  // namespace quillon
