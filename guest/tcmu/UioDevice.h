// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quillon::guest {

// The user-space I/O device through which target_core_user hands one backstore's commands to us:
// a shared region holding the command ring, and a file descriptor that wakes us when the kernel
// queues commands and that we write to when we have answered them.
class UioDevice {
  public:
    // Finds the uio device whose name starts with `namePrefix` (target_core_user names its devices
    // "tcm-user/HBA/DEVICE/CONFIG"), opens and maps it. Empty when there is none.
    static std::optional<UioDevice> Open(const std::string& sysfsRoot, const std::string& devRoot,
                                         const std::string& namePrefix, std::string* error);

    UioDevice(UioDevice&& other) noexcept;
    UioDevice& operator=(UioDevice&& other) noexcept;
    UioDevice(const UioDevice&) = delete;
    UioDevice& operator=(const UioDevice&) = delete;
    ~UioDevice();

    int Fd() const { return fd_; }
    void* Region() const { return region_; }
    std::size_t Size() const { return size_; }
    const std::string& Node() const { return node_; }

    // Takes the wake-up the kernel sent, so that poll() waits again.
    void Acknowledge();
    // Tells the kernel that replies are in the ring.
    void Notify();

  private:
    UioDevice(int fd, void* region, std::size_t size, std::string node)
        : fd_(fd), region_(region), size_(size), node_(std::move(node)) {}
    void Release();

    int fd_ = -1;
    void* region_ = nullptr;
    std::size_t size_ = 0;
    std::string node_;
};

}  // namespace quillon::guest
