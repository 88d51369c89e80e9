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
#include "common/ScopeGuard.h"
#include "common/UniqueFd.h"
#endif

namespace quillon {
namespace {

namespace fs = std::filesystem;

ErrorText Fail(const fs::path& path, const std::string& why) {
    return ErrorText{path.string() + ": " + why};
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

#endif

}  // namespace

#ifdef _WIN32

ReplaceableFile::~ReplaceableFile() = default;

Status ReplaceableFile::Open(const fs::path& path, bool) {
    target_ = path;
    std::error_code ec;
    exists_ = fs::exists(path, ec);
    return {};
}

InputFile ReplaceableFile::Read(std::size_t maxBytes, bool text) const {
    return ReadInputFile(PathText(target_), maxBytes, text);
}

Status ReplaceableFile::Replace(std::string_view contents, unsigned newFileMode) {
    return WriteFileAtomically(target_, contents, newFileMode);
}

// Links are the system's to follow here: ReplaceFileW and MoveFileExW act on the name given.
Result<fs::path> ResolveWriteTarget(const fs::path& path) {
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
Status WriteFileAtomically(const fs::path& path, std::string_view contents, unsigned) {
    const std::wstring target = path.wstring();
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD why = GetLastError();
        if (why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND)
            return Fail(path, SystemErrorText(why));
    } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return Fail(path, "not a regular file");
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
        // The system would refuse the replacement too, but only after the new text is written.
        return Fail(path, "the file is read-only");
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
            return Fail(path, SystemErrorText(GetLastError()));
    }
    if (out == INVALID_HANDLE_VALUE) return Fail(path, "no free temporary name beside it");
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
        return Fail(path, SystemErrorText(why == ERROR_SUCCESS ? ERROR_WRITE_FAULT : why));
    }
    return {};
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

// Each of these gives 0 or the errno of the call that failed, taken at once: a later call (a
// close, an unlink on the way out) must not put its own errno in the message.

int WriteAll(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int ReadAll(int fd, std::string& out) {
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        out.append(chunk, static_cast<std::size_t>(n));
    }
}

int ReadAllFromStart(int fd, std::string& out) {
    return ::lseek(fd, 0, SEEK_SET) != 0 ? errno : ReadAll(fd, out);
}

int PwriteAll(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n =
            ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int Overwrite(int fd, std::string_view content) {
    if (const int e = PwriteAll(fd, content)) return e;
    if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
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

// The folder's entries reach the disk with the file they name. Its result is not the save's: the
// file is in place and whole for every reader by then; only a power loss in the next seconds
// could still take the new name back, and no message could help with that.
void FlushFolder(int folder) {
    (void)::fsync(folder);
}

// Leftovers of a killed save of the file whose temporary names start with `prefix` (named
// temporary files only, and only this user's).
void RemoveLeftovers(int folder, const std::string& prefix) {
    UniqueFd dup(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dup) return;  // nothing to tidy where the folder cannot be listed
    DIR* dir = ::fdopendir(dup.Get());
    if (!dir) return;
    dup.Release();  // the stream owns it now
    std::vector<std::string> leftovers;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        struct stat st {};
        if (entry.size() == prefix.size() + kRandomLength && entry.compare(0, prefix.size(), prefix) == 0 &&
            ::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            leftovers.push_back(entry);
    }
    ::closedir(dir);
    // Not checked: one that cannot be removed stays for the next save to try; this save does not
    // depend on it.
    for (const std::string& l : leftovers) (void)::unlinkat(folder, l.c_str(), 0);
}

}  // namespace

ReplaceableFile::~ReplaceableFile() = default;

Status ReplaceableFile::Open(const fs::path& path, bool followLinks) {
    if (followLinks) {
        Result<fs::path> resolved = ResolveWriteTarget(path);
        if (!resolved) return ErrorText{resolved.Error()};
        target_ = std::move(resolved).Value();
    } else {
        target_ = path;
    }
    if (target_.filename().empty() || target_.filename() == "." || target_.filename() == "..")
        return Fail(path, "names a folder, not a file");
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    folder_.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_) return Fail(path, "its folder " + folder.string() + ": " + std::strerror(errno));
    const std::string name = target_.filename().string();
    AtRacePoint(RacePoint::ReplaceFileResolved);
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    fd_.Reset(::openat(folder_.Get(), name.c_str(), O_RDWR | kFlags));
    int writeError = 0;  // why it cannot be opened for writing, when it can be for reading
    if (!fd_ && (errno == EACCES || errno == EROFS || errno == EISDIR)) {
        writeError = errno;
        fd_.Reset(::openat(folder_.Get(), name.c_str(), O_RDONLY | kFlags));  // looked at, then refused below
    }
    if (!fd_) {
        const int e = errno;
        if (e == ENOENT) return {};  // a new file
        if (e == ELOOP && !followLinks)
            return Fail(path, "is a symbolic link, which is not followed here; nothing was written");
        if (e == ELOOP)
            return Fail(path, "became a symbolic link while it was being saved; nothing was written");
        return Fail(path, std::strerror(e));
    }
    struct stat st {};
    if (::fstat(fd_.Get(), &st) != 0) return Fail(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Fail(path, "not a regular file");
    // The file system's refusal, not the file's: its mode may allow writing.
    if (writeError == EROFS) return Fail(path, "is on a read-only file system");
    // Read-only means read-only, even for a user (root) whom the system would let write.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        (::fcntl(fd_.Get(), F_GETFL) & O_ACCMODE) != O_RDWR)
        return Fail(path, std::string(std::strerror(EACCES)) + " (the file is read-only)");
    exists_ = true;
    AtRacePoint(RacePoint::ReplaceFileOpened);
    return {};
}

InputFile ReplaceableFile::Read(std::size_t maxBytes, bool text) const {
    InputFile f;
    if (!exists_) {
        f.status = InputFileStatus::Missing;
        f.reason = "no such file";
        return f;
    }
    std::string bytes;
    if (const int e = ReadAllFromStart(fd_.Get(), bytes)) {
        f.status = InputFileStatus::Unreadable;
        f.reason = std::string("cannot be read: ") + std::strerror(e);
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

Status ReplaceableFile::Replace(std::string_view contents, unsigned newFileMode) {
    if (!folder_) return Fail(target_, "was not opened");
    const int folder = folder_.Get();
    const std::string name = target_.filename().string();
    const fs::path folderPath = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    const auto folderFailure = [&](int e) {
        if (e == EROFS) return Fail(target_, "is on a read-only file system");
        return Fail(target_,
                    "no new file can be made in its folder " + folderPath.string() + ": " + std::strerror(e));
    };
    struct stat old {};
    if (exists_ && ::fstat(fd_.Get(), &old) != 0) return Fail(target_, std::strerror(errno));

    const std::string prefix = TempPrefix(name);
    RemoveLeftovers(folder, prefix);

    // The new file: unnamed where the file system allows, so a kill leaves nothing behind.
    const mode_t mode = exists_ ? 0600 : static_cast<mode_t>(newFileMode & 0777);
    bool unnamed = true;
    std::string temp;
    UniqueFd out(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!out && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return folderFailure(errno);
    if (!out) {
        unnamed = false;
        for (unsigned attempt = 0; attempt < 8 && !out; ++attempt) {
            temp = prefix + RandomText(kRandomLength);
            // O_EXCL: never follow a planted file or link at the temporary name.
            out.Reset(
                ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (!out && errno != EEXIST) return folderFailure(errno);
        }
        if (!out) return Fail(target_, "no free temporary name beside it");
    }
    // The temporary name goes on every way out but one: a failed rewrite in place leaves it as the
    // whole new text, named in the message.
    ScopeGuard removeTemp([&] {
        // Not checked: a name that stays is a leftover, which the file's next save removes.
        if (!temp.empty()) (void)::unlinkat(folder, temp.c_str(), 0);
    });

    bool keepsIdentity = true;
    if (exists_) {
        // Owner and group where allowed, the attributes (ACLs), then the permissions (after chown,
        // which may clear set-id bits). Each may fail for want of a privilege: the file is then
        // rewritten in place below, which keeps all of them.
        struct stat made {};
        keepsIdentity = ::fchown(out.Get(), old.st_uid, old.st_gid) == 0 &&
                        CopyAttributes(fd_.Get(), out.Get()) &&
                        ::fchmod(out.Get(), old.st_mode & 07777) == 0 && ::fstat(out.Get(), &made) == 0 &&
                        made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
                        (made.st_mode & 07777) == (old.st_mode & 07777);
    }
    int e = WriteAll(out.Get(), contents);
    if (!e && ::fsync(out.Get()) != 0) e = errno;
    if (e) return Fail(target_, std::strerror(e));

    // A name for the unnamed file: for a new file its own name, which a link never takes from
    // another file (so a name someone made meanwhile is not replaced); else one beside it. 0, or
    // the errno of the link.
    const auto linkUnnamed = [&](const std::string& as) {
        const std::string proc = "/proc/self/fd/" + std::to_string(out.Get());
        if (::linkat(AT_FDCWD, proc.c_str(), folder, as.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno == EEXIST) return EEXIST;
        return ::linkat(out.Get(), "", folder, as.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    };
    if (!exists_) {
        e = unnamed ? linkUnnamed(name)
                    : (::linkat(folder, temp.c_str(), folder, name.c_str(), 0) == 0 ? 0 : errno);
        if (e == EEXIST)
            return Fail(target_, "was created by someone else while it was being saved; nothing was written");
        if (e) return Fail(target_, std::strerror(e));
        FlushFolder(folder);
        return {};
    }
    if (unnamed) {
        e = EEXIST;
        for (unsigned attempt = 0; attempt < 8 && e == EEXIST; ++attempt) {
            temp = prefix + RandomText(kRandomLength);
            e = linkUnnamed(temp);
        }
        if (e == EEXIST) {
            temp.clear();  // not ours
            return Fail(target_, "no free temporary name beside it");
        }
        if (e) {
            temp.clear();
            return Fail(target_, std::strerror(e));
        }
    }

    const auto stillOurs = [&](const char* entry) {
        struct stat now {};
        return ::fstatat(folder, entry, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, old);
    };
    const ErrorText raced =
        Fail(target_, "was replaced or removed while it was being saved; nothing was written");
    if (keepsIdentity) {
        // Swapped in one step, and swapped back unless what came out is the file we read: the
        // check and the replacement cannot be told apart by anyone in between.
        if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0) {
            if (stillOurs(temp.c_str())) {
                FlushFolder(folder);
                return {};
            }
            // Someone else's file came out: it goes back to the name, and our text with the
            // temporary name. Should the swap back fail, their file stays, whole, under the
            // temporary name, which is then kept and named.
            if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
                const int back = errno;
                const std::string kept = (folderPath / temp).string();
                temp.clear();
                return Fail(target_,
                            "was replaced while it was being saved, and what replaced it could not be "
                            "put back (" +
                                std::string(std::strerror(back)) + "); it is in " + kept);
            }
            return raced;
        }
        e = errno;
        if (e != EINVAL && e != ENOSYS && e != ENOENT) return Fail(target_, std::strerror(e));
        // No exchange here (or the name is gone): check, then rename.
        if (!stillOurs(name.c_str())) return raced;
        if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0)
            return Fail(target_, std::strerror(errno));
        temp.clear();  // it is the file's name now
        FlushFolder(folder);
        return {};
    }

    // The new file could not take the old one's owner, group, mode or attributes, so the old file
    // itself is rewritten through its descriptor. The whole new text is already on disk beside it
    // (`temp`): a failure or a kill leaves it there, and a failure puts the old bytes back.
    if (!stillOurs(name.c_str())) return raced;
    std::string previous;
    e = ReadAllFromStart(fd_.Get(), previous);
    if (e) return Fail(target_, std::strerror(e));
    e = Overwrite(fd_.Get(), contents);
    if (e) {
        const int back = Overwrite(fd_.Get(), previous);
        if (!back) return Fail(target_, std::strerror(e));
        // Neither text is whole in the file now: the new one is kept beside it, and the message
        // says where and why the old text could not be put back.
        removeTemp.Dismiss();
        return Fail(target_, std::string(std::strerror(e)) + "; the new text is whole in " +
                                 (folderPath / temp).string());
    }
    return {};
}

Result<fs::path> ResolveWriteTarget(const fs::path& path) {
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
        const fs::path folder = current.parent_path().empty() ? fs::path(".") : current.parent_path();
        struct stat dir {};
        if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH) &&
            link.st_uid != ::geteuid() && link.st_uid != dir.st_uid)
            return Fail(path, "is a link owned by another user in a shared folder; it is not followed");
        std::error_code ec;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) return Fail(path, ec.message());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return Fail(path, std::strerror(ELOOP));
}

Status WriteFileAtomically(const fs::path& requested, std::string_view contents, unsigned newFileMode) {
    ReplaceableFile file;
    if (Status opened = file.Open(requested); !opened) return opened;
    return file.Replace(contents, newFileMode);
}

#endif

Status ReplaceFileNotFollowingLinks(const fs::path& path, std::string_view contents) {
    ReplaceableFile file;
    if (Status opened = file.Open(path, false); !opened) return opened;
    return file.Replace(contents);
}

}  // namespace quillon
