// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace quillon {

// Why a file named as input was not read.
enum class InputFileStatus {
    Ok,
    Missing,     // no such file
    NotRegular,  // a folder, a device, a FIFO, a socket
    TooLarge,    // more bytes than the caller's limit
    Unreadable,  // permission, an I/O error, rewritten while it was read
    NotText,     // holds a NUL byte (binary, UTF-16) where text was asked for
};

struct InputFile {
    InputFileStatus status = InputFileStatus::Ok;
    std::string bytes;   // the whole file, when Ok; its first maxBytes bytes when TooLarge
    std::string reason;  // for the message: "is a folder", "is larger than 65536 bytes", ...
    // The name was opened: a failure lay in the file itself or in reading it, not in reaching it.
    bool opened = false;

    explicit operator bool() const { return status == InputFileStatus::Ok; }
    // "<path>: <reason>", for a message naming the file.
    std::string Message(const std::string& path) const { return path + ": " + reason; }
};

// The largest configuration text file read: a real one is well under 1 KiB.
inline constexpr std::size_t kMaxConfigFileBytes = 64 * 1024;

// Reads a file the user named, whole, once. Only a regular file is read: it is opened without
// blocking (a FIFO or a device never stalls the program) and checked after opening, so what is
// checked is what is read. At most `maxBytes` are read; a longer file is refused, never cut.
// With `text`, a NUL byte refuses the file as not a text file. A file whose size or change time
// differs after the read from before it, or that gave other than its size in bytes, was being
// rewritten meanwhile and is refused.
// Without `followLinks`, a symbolic link at `path` is refused, never read through (files in a
// folder another user may have prepared).
InputFile ReadInputFile(const std::string& path, std::size_t maxBytes, bool text = false,
                        bool followLinks = true);

}  // namespace quillon
