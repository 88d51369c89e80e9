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
#include "common/ScopeGuard.h"

namespace quillon::history {
namespace {

namespace fs = std::filesystem;

ErrorText Fail(const fs::path& path, const std::string& why) {
    return {path.string() + ": " + why};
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

Status RecordFolder::Open(const HistoryLocation& location, const std::string& bridge, bool create,
                          bool* missing) {
    path_ = location.Folder() / bridge;
    std::error_code ec;
    if (fs::is_directory(path_, ec)) return {};
    if (!create) {
        if (missing) *missing = true;
        return ErrorText{};
    }
    fs::create_directories(path_, ec);
    if (ec) return Fail(path_, ec.message());
    return {};
}

std::vector<std::string> RecordFolder::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, ec)) names.push_back(e.path().filename().string());
    return names;
}

Result<std::string> RecordFolder::Read(const std::string& name, std::size_t maxBytes) const {
    const InputFile file = ReadInputFile((path_ / name).string(), maxBytes, true);
    if (!file) return Fail(path_ / name, file.reason);
    return file.bytes;
}

Status RecordFolder::Create(const std::string& name, std::string_view text) {
    const fs::path temp = path_ / (".tmp-" + RandomSuffix());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            Remove(temp.filename().string());
            return Fail(path_ / name, "cannot be written");
        }
    }
    std::error_code ec;
    fs::rename(temp, path_ / name, ec);
    if (ec) {
        Remove(temp.filename().string());
        return Fail(path_ / name, ec.message());
    }
    return {};
}

void RecordFolder::Remove(const std::string& name) {
    // Not checked: RecordFolder.h says why a file that stays does no harm.
    std::error_code ec;
    fs::remove(path_ / name, ec);
}

#else

namespace {

// Opens `name` under `parent` as a folder of this user, never through a link; made (owner-only)
// when missing and `create`. A failure names the folder and why; an absent one sets `missing` and
// fails without a text.
Result<UniqueFd> OpenOwnFolder(int parent, const fs::path& path, const std::string& name, bool create,
                               bool* missing) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        UniqueFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (fd) {
            struct stat st {};
            if (::fstat(fd.Get(), &st) != 0) return Fail(path, std::strerror(errno));
            if (st.st_uid != ::geteuid())
                return Fail(
                    path, "belongs to another user (uid " + std::to_string(st.st_uid) + "); it is not used");
            return fd;
        }
        const int e = errno;
        if (e == ENOENT && create && attempt == 0) {
            // Made owner-only; a folder someone made meanwhile is then opened and checked as any other.
            if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
                return Fail(path, std::strerror(errno));
            continue;
        }
        if (e == ENOENT) {
            if (missing) *missing = true;
            return ErrorText{};
        }
        struct stat st {};
        if ((e == ELOOP || e == ENOTDIR) && ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            return Fail(path, S_ISLNK(st.st_mode)
                                  ? "is a symbolic link; a history folder is never reached through one"
                                  : "is not a folder");
        }
        return Fail(path, std::strerror(e));
    }
    return Fail(path, std::strerror(ENOENT));
}

}  // namespace

RecordFolder::~RecordFolder() = default;

Status RecordFolder::Open(const HistoryLocation& location, const std::string& bridge, bool create,
                          bool* missing) {
    if (!location.Usable()) return ErrorText{location.refusal};
    path_ = location.anchor;
    std::error_code ec;
    // The user's own state folder, as XDG has it. Not checked here: the open below says why a
    // folder that could not be made is missing.
    if (create) fs::create_directories(location.anchor, ec);
    UniqueFd fd(::open(location.anchor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        const int e = errno;
        if (e == ENOENT && !create) {
            if (missing) *missing = true;
            return ErrorText{};
        }
        return Fail(path_, std::strerror(e));
    }
    std::vector<std::string> parts;
    for (const fs::path& p : location.below) parts.push_back(p.string());
    parts.push_back(bridge);
    for (const std::string& part : parts) {
        path_ /= part;
        Result<UniqueFd> next = OpenOwnFolder(fd.Get(), path_, part, create, missing);
        if (!next) return ErrorText{next.Error()};
        fd = std::move(next).Value();
    }
    fd_ = std::move(fd);
    return {};
}

std::vector<std::string> RecordFolder::Names() const {
    std::vector<std::string> names;
    UniqueFd fd(::openat(fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return names;
    DIR* dir = ::fdopendir(fd.Get());
    if (!dir) return names;
    fd.Release();  // the stream owns it now
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

Result<std::string> RecordFolder::Read(const std::string& name, std::size_t maxBytes) const {
    const UniqueFd fd(
        ::openat(fd_.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return Fail(path_ / name, errno == ELOOP ? "is a symbolic link" : std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(path_ / name, "is not a regular file");
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(path_ / name, std::strerror(errno));
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.size() > maxBytes)
            return Fail(path_ / name, "is larger than " + std::to_string(maxBytes) + " bytes");
    }
    return text;
}

Status RecordFolder::Create(const std::string& name, std::string_view text) {
    std::string temp;
    UniqueFd fd;
    for (int attempt = 0; attempt < 8 && !fd; ++attempt) {
        temp = ".tmp-" + RandomSuffix();
        fd.Reset(
            ::openat(fd_.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd && errno != EEXIST) return Fail(path_ / name, std::strerror(errno));
    }
    if (!fd) return Fail(path_ / name, "no free temporary name beside it");
    // Not checked: a temporary file that stays is a leftover, which the next record removes.
    const ScopeGuard removeTemp([&] { (void)::unlinkat(fd_.Get(), temp.c_str(), 0); });
    // 0, or the errno of the step that failed, taken where it failed.
    int e = 0;
    for (std::size_t done = 0; !e && done < text.size();) {
        const ssize_t n = ::write(fd.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) e = errno;
        if (n == 0) e = EIO;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (!e && ::fsync(fd.Get()) != 0) e = errno;
    if (const int closed = fd.Close(); !e) e = closed;
    // A link, not a rename: a name that exists is never replaced.
    if (!e && ::linkat(fd_.Get(), temp.c_str(), fd_.Get(), name.c_str(), 0) != 0) e = errno;
    if (e) return Fail(path_ / name, std::strerror(e));
    // Not checked: the record is whole and in place for every reader; only a power loss in the
    // next seconds could take its name back, and no message could help with that.
    (void)::fsync(fd_.Get());
    return {};
}

void RecordFolder::Remove(const std::string& name) {
    // Not checked: RecordFolder.h says why a file that stays does no harm.
    (void)::unlinkat(fd_.Get(), name.c_str(), 0);
}

#endif

}  // namespace quillon::history
