// SPDX-License-Identifier: MIT
#include "common/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/RaceSeam.h"

#ifdef _WIN32
#include <windows.h>

#include "common/PathText.h"
#include "common/windows/WideText.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/UniqueFd.h"
#endif

namespace quillon {
namespace {

// Opens a named file and returns its whole content or a status with a reason, with one version for
// Windows and one for POSIX. ReadInputFile opens the name and sorts out failures to reach it.
// ReadOpenedFile then checks and reads through the open handle alone, so a name pointed elsewhere
// meanwhile changes nothing. Refuse builds the failures and leaves opened false; ReadInputFile
// sets it on whatever ReadOpenedFile returns, success or failure.
InputFile Refuse(InputFileStatus status, std::string reason) {
    InputFile f;
    f.status = status;
    f.reason = std::move(reason);
    return f;
}

// The readers notice the excess only after appending a chunk, so the bytes arrive past the limit
// and are cut back here. With a limit of 65536 and full chunks, eight reads give exactly 65536 and
// pass; one more byte makes 65537 and is refused, with the first 65536 kept. The min keeps a
// shorter string from being padded with NUL bytes.
InputFile TooLarge(std::size_t maxBytes, std::string bytes) {
    InputFile f = Refuse(InputFileStatus::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");
    bytes.resize(std::min(bytes.size(), maxBytes));
    f.bytes = std::move(bytes);
    return f;
}

// The NUL search covers the whole content, so it runs once reading is complete. An empty file
// passes as text, and the status stays at its default, Ok.
InputFile Finish(std::string bytes, bool text) {
    if (text && bytes.find('\0') != std::string::npos)
        return Refuse(InputFileStatus::NotText, "is not a text file (it holds NUL bytes; UTF-16 or binary?)");
    InputFile f;
    f.bytes = std::move(bytes);
    return f;
}

}  // namespace

#ifdef _WIN32

namespace {

// What is read from `h`, the file the name led to.
InputFile ReadOpenedFile(HANDLE h, std::size_t maxBytes, bool text) {
    BY_HANDLE_FILE_INFORMATION info{};
    // The type comes first: a pipe or a console is turned away before its attributes are asked
    // for.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info))
        return Refuse(InputFileStatus::NotRegular, "is not a regular file");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Refuse(InputFileStatus::NotRegular, "is a folder");
    std::string bytes;
    char chunk[8192];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, chunk, sizeof chunk, &n, nullptr))
            return Refuse(InputFileStatus::Unreadable, "cannot be read: " + SystemErrorText(GetLastError()));
        // A successful read of zero bytes is the end of the file.
        if (n == 0) break;
        bytes.append(chunk, n);
        if (bytes.size() > maxBytes) return TooLarge(maxBytes, std::move(bytes));
    }
    return Finish(std::move(bytes), text);
}

}  // namespace

// The name is UTF-8 and opened through the wide functions, so every name the system can hold is
// read. Others may go on reading, writing or replacing the file meanwhile, as on POSIX systems.
InputFile ReadInputFile(const std::string& path, std::size_t maxBytes, bool text, bool) {
    const std::wstring name = PathFromText(path).wstring();
    // Backup semantics let a folder be opened too, so ReadOpenedFile can name it as one instead of
    // the open failing with an access error.
    const HANDLE h =
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Taken at once, before another system call can replace it.
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME)
            return Refuse(InputFileStatus::Missing, "no such file");
        return Refuse(InputFileStatus::Unreadable, "cannot be read: " + SystemErrorText(e));
    }
    struct Closer {
        HANDLE h;
        ~Closer() { CloseHandle(h); }
    } closer{h};
    InputFile read = ReadOpenedFile(h, maxBytes, text);
    read.opened = true;
    return read;
}

#else

namespace {

// What is read from `fd`, the file the name led to.
InputFile ReadOpenedFile(int fd, std::size_t maxBytes, bool text) {
    // Kept until the end of the read, as the state the second fstat is compared with.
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
            // A signal arrived before any byte was read; nothing is lost by trying again.
            if (errno == EINTR) continue;
            return Refuse(InputFileStatus::Unreadable,
                          std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (bytes.size() > maxBytes) return TooLarge(maxBytes, std::move(bytes));
    }
    // The change time catches a rewrite that leaves the size alone, and the byte count catches a
    // file that shrank and grew back between the two looks.
    struct stat after {};
    if (::fstat(fd, &after) != 0 || after.st_size != st.st_size ||
        after.st_ctim.tv_sec != st.st_ctim.tv_sec || after.st_ctim.tv_nsec != st.st_ctim.tv_nsec ||
        bytes.size() != static_cast<std::size_t>(st.st_size))
        return Refuse(InputFileStatus::Unreadable,
                      "changed while it was read; read it again when it is written");
    return Finish(std::move(bytes), text);
}

}  // namespace

InputFile ReadInputFile(const std::string& path, std::size_t maxBytes, bool text, bool followLinks) {
    // O_NONBLOCK lets a FIFO without a writer open at once, and O_NOCTTY keeps a terminal from
    // becoming the controlling one. O_NOFOLLOW concerns only the last part of the path; links
    // among its folders are still followed.
    const UniqueFd file(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW)));
    if (!file) {
        const int e = errno;
        if (e == ENOENT) return Refuse(InputFileStatus::Missing, "no such file");
        // When links are followed, ELOOP means a chain too long or circular, and falls through to
        // Unreadable.
        if (e == ELOOP && !followLinks)
            return Refuse(InputFileStatus::NotRegular, "is a symbolic link, which is not followed here");
        // Opening a socket by its name ends here, before fstat could tell its type.
        if (e == ENXIO) return Refuse(InputFileStatus::NotRegular, "is not a regular file");
        return Refuse(InputFileStatus::Unreadable, std::string("cannot be read: ") + std::strerror(e));
    }
    InputFile read = ReadOpenedFile(file.Get(), maxBytes, text);
    read.opened = true;
    return read;
}

#endif

}  // namespace quillon
