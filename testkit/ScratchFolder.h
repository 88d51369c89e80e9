// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quillon::test {

// A fresh folder under the system's temporary directory, removed with everything in it
// afterwards. Its name carries `label` (who made it); a random number and a count keep two folders
// apart, also between programs run side by side. Tests, benchmarks and fuzz targets share it.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& label = {}) {
        static std::atomic<unsigned> counter{0};
        std::string name = "quillon";
        if (!label.empty()) name.append("-").append(label);
        for (char& c : name)
            if (c == '/') c = '_';
        // Appended piece by piece: `"-" + std::string` trips GCC 12's -Wrestrict at -O3 (bug 105651).
        name.append("-").append(std::to_string(std::random_device{}()));
        name.append("-").append(std::to_string(counter++));
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

    // Writes `bytes` as the file `name` in the folder and returns its path.
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::string file = File(name);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    static void Write(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    std::filesystem::path path_;
};

}  // namespace quillon::test
