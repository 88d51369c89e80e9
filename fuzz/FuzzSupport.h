// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/UserPrompt.h"

namespace quillon::fuzz {

// A broken promise about the code under test: libFuzzer records the input that led here.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A private folder for the files one fuzzer writes, removed when the process ends normally.
class ScratchFolder {
  public:
    static ScratchFolder& Instance() {
        static ScratchFolder folder;
        return folder;
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // Straight through the system calls: a stream would allocate, and fill, its 8 KiB buffer
    // for every input.
    static void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        Require(fd >= 0, "the scratch file could not be opened");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            Require(n > 0, "the scratch file could not be written");
            done += static_cast<std::size_t>(n);
        }
        Require(::close(fd) == 0, "the scratch file could not be closed");
    }

  private:
    ScratchFolder() {
        // Saves flush every file to disk; in memory that costs nothing and the fuzzer runs faster.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "quillon-fuzz-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path path_;
};

// Remembers the last message and answers every question with OK.
class QuietPrompt final : public UserPrompt {
  public:
    void Message(const std::string& text, MessageIcon icon) override {
        last = text;
        lastIcon = icon;
        ++messages;
    }
    bool Confirm(const std::string&) override { return true; }

    std::string last;
    MessageIcon lastIcon = MessageIcon::None;
    int messages = 0;
};

}  // namespace quillon::fuzz
