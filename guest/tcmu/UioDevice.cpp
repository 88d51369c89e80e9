// SPDX-License-Identifier: MIT
#include "guest/tcmu/UioDevice.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace quillon::guest {
namespace {

// Finds a uio device in sysfs by the start of its name, maps its memory and owns descriptor and
// mapping until it is destroyed or moved from. The first device that matches decides: if it cannot
// be sized, opened or mapped, the search ends with an error. Afterwards the descriptor carries
// events both ways, reads taking the kernel's and writes signalling it.
std::string ReadLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

std::optional<UioDevice> UioDevice::Open(const std::string& sysfsRoot, const std::string& devRoot,
                                         const std::string& namePrefix, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path classDir = fs::path(sysfsRoot) / "class" / "uio";
    for (const auto& entry : fs::directory_iterator(classDir, ec)) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (ReadLine(entry.path() / "name").rfind(namePrefix, 0) != 0) continue;
        const std::string sizeText = ReadLine(entry.path() / "maps" / "map0" / "size");
        // Base 0 accepts the 0x form sysfs uses: "0x1000" becomes 4096. A missing file gives 0,
        // which is refused below.
        const std::size_t size = static_cast<std::size_t>(std::strtoull(sizeText.c_str(), nullptr, 0));
        const std::string node = (fs::path(devRoot) / entry.path().filename()).string();
        if (size == 0) {
            if (error) *error = entry.path().string() + ": no mapping size";
            return std::nullopt;
        }
        const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            if (error) *error = node + ": " + std::strerror(errno);
            return std::nullopt;
        }
        // Shared, so that replies written here reach the kernel; offset 0 selects map0, whose size
        // was read above.
        void* region = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (region == MAP_FAILED) {
            if (error) *error = node + ": mmap: " + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        return UioDevice(fd, region, size, node);
    }
    if (error) *error = "no uio device named " + namePrefix + "...";
    return std::nullopt;
}

UioDevice::UioDevice(UioDevice&& other) noexcept {
    *this = std::move(other);
}

UioDevice& UioDevice::operator=(UioDevice&& other) noexcept {
    if (this != &other) {
        // Must run before size_ is overwritten, as munmap needs the old length.
        Release();
        fd_ = other.fd_;
        // The mapping keeps its address, so pointers into the region survive a move.
        region_ = other.region_;
        size_ = other.size_;
        node_ = std::move(other.node_);
        // Emptied so that the other object's destructor does not free what now belongs here.
        other.fd_ = -1;
        other.region_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

UioDevice::~UioDevice() {
    Release();
}

void UioDevice::Release() {
    if (region_) ::munmap(region_, size_);
    if (fd_ >= 0) ::close(fd_);
    // Reset so that a second Release does nothing.
    region_ = nullptr;
    fd_ = -1;
}

void UioDevice::Acknowledge() {
    // uio transfers exactly four bytes per read or write, hence the 32-bit type here and in
    // Notify.
    std::uint32_t events = 0;
    // The count itself does not matter: the ring says what is queued.
    [[maybe_unused]] const ssize_t n = ::read(fd_, &events, sizeof events);
}

void UioDevice::Notify() {
    const std::uint32_t one = 1;
    // A failed write leaves the replies in the ring; the kernel finds them at its next look.
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
}

}  // namespace quillon::guest
