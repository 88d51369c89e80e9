#include "common/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/RaceSeam.h"

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillon {
namespace {

InputFile Refuse(InputFileStatus status, std::string reason) {
    InputFile f;
    f.status = status;
    f.reason = std::move(reason);
    return f;
}

InputFile TooLarge(std::size_t maxBytes, std::string bytes) {
    InputFile f = Refuse(InputFileStatus::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");
    bytes.resize(std::min(bytes.size(), maxBytes));
    f.bytes = std::move(bytes);
    return f;
}

InputFile Finish(std::string bytes, bool text) {
    if (text && bytes.find('\0') != std::string::npos)
        return Refuse(InputFileStatus::NotText, "is not a text file (it holds NUL bytes; UTF-16 or binary?)");
    InputFile f;
    f.bytes = std::move(bytes);
    return f;
}

}  // namespace

#ifdef _WIN32

InputFile ReadInputFile(const std::string& path, std::size_t maxBytes, bool text, bool) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return Refuse(InputFileStatus::Missing, "no such file");
    if (st.type() == fs::file_type::directory) return Refuse(InputFileStatus::NotRegular, "is a folder");
    if (st.type() != fs::file_type::regular)
        return Refuse(InputFileStatus::NotRegular, "is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(InputFileStatus::Unreadable, "cannot be read");
    std::string bytes;
    char chunk[8192];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxBytes) return TooLarge(maxBytes, std::move(bytes));
    }
    if (in.bad()) return Refuse(InputFileStatus::Unreadable, "cannot be read");
    return Finish(std::move(bytes), text);
}

#else

InputFile ReadInputFile(const std::string& path, std::size_t maxBytes, bool text, bool followLinks) {
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT) return Refuse(InputFileStatus::Missing, "no such file");
        if (e == ELOOP && !followLinks)
            return Refuse(InputFileStatus::NotRegular, "is a symbolic link, which is not followed here");
        if (e == ENXIO) return Refuse(InputFileStatus::NotRegular, "is not a regular file");
        return Refuse(InputFileStatus::Unreadable, std::string("cannot be read: ") + std::strerror(e));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Refuse(InputFileStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return Refuse(InputFileStatus::NotRegular, "is a folder");
    if (!S_ISREG(st.st_mode)) return Refuse(InputFileStatus::NotRegular, "is not a regular file");
    AtRacePoint(RacePoint::InputFileRead);
    // Read, not trusted from fstat: a file may grow or shrink meanwhile. At most one chunk past the
    // limit is read.
    std::string bytes;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refuse(InputFileStatus::Unreadable,
                          std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (bytes.size() > maxBytes) return TooLarge(maxBytes, std::move(bytes));
    }
    struct stat after {};
    if (::fstat(fd, &after) != 0 || after.st_size != st.st_size ||
        after.st_ctim.tv_sec != st.st_ctim.tv_sec || after.st_ctim.tv_nsec != st.st_ctim.tv_nsec ||
        bytes.size() != static_cast<std::size_t>(st.st_size))
        return Refuse(InputFileStatus::Unreadable,
                      "changed while it was read; read it again when it is written");
    return Finish(std::move(bytes), text);
}

#endif

}  // namespace quillon
