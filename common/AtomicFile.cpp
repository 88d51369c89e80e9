#include "common/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillon {
namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

std::filesystem::path TempPathBeside(const std::filesystem::path& path) {
    std::random_device rd;
    const auto tag = std::to_string(rd()) + std::to_string(rd());
    std::filesystem::path temp = path;
    temp += ".tmp-" + tag;
    return temp;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    const std::filesystem::path temp = TempPathBeside(path);
#ifdef _WIN32
    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
#else
    std::FILE* f = std::fopen(temp.c_str(), "wbx");  // never follow a planted file or link
#endif
    if (!f) return Fail(error, temp.string() + ": " + std::strerror(errno));
    bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    ok = std::fflush(f) == 0 && ok;
#ifdef _WIN32
    ok = ok && _commit(_fileno(f)) == 0;
#else
    ok = ok && ::fsync(fileno(f)) == 0;
#endif
    const int savedErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(temp.string().c_str());
        return Fail(error, path.string() + ": " + std::strerror(savedErrno ? savedErrno : EIO));
    }
#ifdef _WIN32
    if (!MoveFileExA(temp.string().c_str(), path.string().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        std::remove(temp.string().c_str());
        return Fail(error, path.string() + ": cannot replace the file");
    }
#else
    // A read-only target stays as it is, as it would for a write in place.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        std::remove(temp.c_str());
        return Fail(error, path.string() + ": " + std::strerror(EACCES));
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        std::remove(temp.c_str());
        return Fail(error, path.string() + ": " + std::strerror(e));
    }
#endif
    return true;
}

}  // namespace quillon
