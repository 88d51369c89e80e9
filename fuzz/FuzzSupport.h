#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

    static void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Require(static_cast<bool>(out), "the scratch file could not be written");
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
