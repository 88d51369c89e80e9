// SPDX-License-Identifier: MIT
#include "history/RecordFolder.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/InputFile.h"

namespace quillon::history {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, const fs::path& path, const std::string& why) {
    if (error) *error = path.string() + ": " + why;
    return false;
}

std::string RandomSuffix() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 12; ++i) s += kDigits[random() % 36];
    return s;
}

}  // namespace

#ifdef _WIN32

RecordFolder::~RecordFolder() = default;

bool RecordFolder::Open(const HistoryLocation& location, const std::string& bridge, bool create,
                        std::string* error, bool* missing) {
    path_ = location.Folder() / bridge;
    std::error_code ec;
    if (fs::is_directory(path_, ec)) return true;
    if (!create) {
        if (missing) *missing = true;
        return false;
    }
    fs::create_directories(path_, ec);
    if (ec) return Fail(error, path_, ec.message());
    return true;
}

std::vector<std::string> RecordFolder::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, ec)) names.push_back(e.path().filename().string());
    return names;
}

bool RecordFolder::Read(const std::string& name, std::size_t maxBytes, std::string& text,
                        std::string* error) const {
    const InputFile file = ReadInputFile((path_ / name).string(), maxBytes, true);
    if (!file) return Fail(error, path_ / name, file.reason);
    text = file.bytes;
    return true;
}

bool RecordFolder::Create(const std::string& name, std::string_view text, std::string* error) {
    const fs::path temp = path_ / (".tmp-" + RandomSuffix());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            Remove(temp.filename().string());
            return Fail(error, path_ / name, "cannot be written");
        }
    }
    std::error_code ec;
    fs::rename(temp, path_ / name, ec);
    if (ec) {
        Remove(temp.filename().string());
        return Fail(error, path_ / name, ec.message());
    }
    return true;
}

void RecordFolder::Remove(const std::string& name) {
    std::error_code ec;
    fs::remove(path_ / name, ec);
}

#else

namespace {

// Opens `name` under `parent` as a folder of this user, never through a link; made (owner-only)
// when missing and `create`. -1 with `error` set, or with `missing` set when absent.
int OpenOwnFolder(int parent, const fs::path& path, const std::string& name, bool create, std::string* error,
                  bool* missing) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                const int e = errno;
                ::close(fd);
                Fail(error, path, std::strerror(e));
                return -1;
            }
            if (st.st_uid != ::geteuid()) {
                ::close(fd);
                Fail(error, path,
                     "belongs to another user (uid " + std::to_string(st.st_uid) + "); it is not used");
                return -1;
            }
            return fd;
        }
        const int e = errno;
        if (e == ENOENT && create && attempt == 0) {
            // Made owner-only; a folder someone made meanwhile is then opened and checked as any other.
            if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
                Fail(error, path, std::strerror(errno));
                return -1;
            }
            continue;
        }
        if (e == ENOENT) {
            if (missing) *missing = true;
            return -1;
        }
        struct stat st {};
        if ((e == ELOOP || e == ENOTDIR) && ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            Fail(error, path,
                 S_ISLNK(st.st_mode) ? "is a symbolic link; a history folder is never reached through one"
                                     : "is not a folder");
            return -1;
        }
        Fail(error, path, std::strerror(e));
        return -1;
    }
    Fail(error, path, std::strerror(ENOENT));
    return -1;
}

}  // namespace

RecordFolder::~RecordFolder() {
    if (fd_ >= 0) ::close(fd_);
}

bool RecordFolder::Open(const HistoryLocation& location, const std::string& bridge, bool create,
                        std::string* error, bool* missing) {
    if (!location.Usable()) {
        if (error) *error = location.refusal;
        return false;
    }
    path_ = location.anchor;
    std::error_code ec;
    if (create) fs::create_directories(location.anchor, ec);  // the user's own state folder, as XDG has it
    int fd = ::open(location.anchor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && !create) {
            if (missing) *missing = true;
            return false;
        }
        return Fail(error, path_, std::strerror(errno));
    }
    std::vector<std::string> parts;
    for (const fs::path& p : location.below) parts.push_back(p.string());
    parts.push_back(bridge);
    for (const std::string& part : parts) {
        path_ /= part;
        const int next = OpenOwnFolder(fd, path_, part, create, error, missing);
        ::close(fd);
        if (next < 0) return false;
        fd = next;
    }
    fd_ = fd;
    return true;
}

std::vector<std::string> RecordFolder::Names() const {
    std::vector<std::string> names;
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool RecordFolder::Read(const std::string& name, std::size_t maxBytes, std::string& text,
                        std::string* error) const {
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Fail(error, path_ / name, errno == ELOOP ? "is a symbolic link" : std::strerror(errno));
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) {
        ::close(fd);
        return Fail(error, path_ / name, "is not a regular file");
    }
    text.clear();
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return Fail(error, path_ / name, std::strerror(e));
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.size() > maxBytes) {
            ::close(fd);
            return Fail(error, path_ / name, "is larger than " + std::to_string(maxBytes) + " bytes");
        }
    }
    ::close(fd);
    return true;
}

bool RecordFolder::Create(const std::string& name, std::string_view text, std::string* error) {
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = ".tmp-" + RandomSuffix();
        fd = ::openat(fd_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return Fail(error, path_ / name, std::strerror(errno));
    }
    if (fd < 0) return Fail(error, path_ / name, "no free temporary name beside it");
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int e = errno;
    ok = ::close(fd) == 0 && ok;
    // A link, not a rename: a name that exists is never replaced.
    if (ok && ::linkat(fd_, temp.c_str(), fd_, name.c_str(), 0) != 0) {
        ok = false;
        e = errno;
    }
    ::unlinkat(fd_, temp.c_str(), 0);
    if (!ok) return Fail(error, path_ / name, std::strerror(e ? e : EIO));
    (void)::fsync(fd_);
    return true;
}

void RecordFolder::Remove(const std::string& name) {
    (void)::unlinkat(fd_, name.c_str(), 0);
}

#endif

}  // namespace quillon::history
