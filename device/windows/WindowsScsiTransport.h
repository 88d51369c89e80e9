// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "device/ScsiTransport.h"
#include "device/windows/Win32DeviceIo.h"

namespace quillon {

// SCSI pass-through on Windows: the device path ("\\.\PhysicalDrive0", ...) is opened as it is,
// INQUIRY travels in the buffered IOCTL_SCSI_PASS_THROUGH record and READ/WRITE BUFFER in the
// direct IOCTL_SCSI_PASS_THROUGH_DIRECT record. Success is DeviceIoControl's own result.
class WindowsScsiTransport final : public ScsiTransport {
  public:
    struct Options {
        // Scan only units whose storage bus is IEEE 1394 (SBP-2), as the storage stack says
        // without a command reaching the device: nothing goes to a disk on another bus.
        bool firewireOnly = false;
    };
    WindowsScsiTransport() : WindowsScsiTransport(SystemDeviceIo()) {}
    explicit WindowsScsiTransport(Options options) : WindowsScsiTransport(SystemDeviceIo(), options) {}
    explicit WindowsScsiTransport(Win32DeviceIo& io) : io_(io) {}
    WindowsScsiTransport(Win32DeviceIo& io, Options options) : io_(io), options_(options) {}

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override;
    int Execute(ScsiHandle handle, ScsiRequest& request) override;
    void Close(ScsiHandle handle) override;
    // The device's number and storage descriptor as Windows gives them (StorageProperties).
    std::string HandleIdentity(ScsiHandle handle) const override;
    // Every Quillon process of the session reaches the same bridges: their locks are shared there.
    std::string BridgeLockFolder() const override;
    // The 48 names of the scan list; with firewireOnly only those on an IEEE 1394 bus.
    std::vector<std::string> ScanPaths() const override;

  private:
    int ExecuteBuffered(HANDLE device, ScsiRequest& request);
    int ExecuteDirect(HANDLE device, ScsiRequest& request);

    Win32DeviceIo& io_;
    Options options_{};
};

}  // namespace quillon
