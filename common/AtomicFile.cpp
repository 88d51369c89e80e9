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

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string* error) {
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

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string* error) {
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
        // O_EXCL: never follow a planted file or link at the temporary name.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (st.st_mode & 07777) : 0666);
        if (fd < 0 && errno != EEXIST) return Fail(error, path, std::strerror(errno));
    }
    if (fd < 0) return Fail(error, path, "no free temporary name beside it");
    bool ok = true;
    if (exists) {
        // The new file takes the old one's permissions and, where allowed, its owner.
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not allowed to give it away: the file stays ours, with the same permissions.
        }
    }
    ok = ok && WriteAll(fd, contents) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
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
