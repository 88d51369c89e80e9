#include "common/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <process.h>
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

fs::path ResolveWriteTarget(const fs::path& path, std::string*) {
    return path;
}

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string* error, unsigned) {
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (exists && (fs::status(path, ec).permissions() & fs::perms::owner_write) == fs::perms::none)
        return Fail(error, path, "the file is read-only");
    const fs::path temp = TempPathBeside(path, 0);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(error, path, "cannot write beside it");
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return Fail(error, path, "cannot write all of it");
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return Fail(error, path, ec.message());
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
