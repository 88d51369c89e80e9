#pragma once

#include <string>

#include "device/ScsiTransport.h"
#include "device/windows/Win32DeviceIo.h"

namespace quillon {

// SCSI pass-through on Windows: the device path ("\\.\PhysicalDrive0", ...) is opened as it is,
// INQUIRY travels in the buffered IOCTL_SCSI_PASS_THROUGH record and READ/WRITE BUFFER in the
// direct IOCTL_SCSI_PASS_THROUGH_DIRECT record. Success is DeviceIoControl's own result.
class WindowsScsiTransport final : public ScsiTransport {
  public:
    WindowsScsiTransport() : WindowsScsiTransport(SystemDeviceIo()) {}
    explicit WindowsScsiTransport(Win32DeviceIo& io) : io_(io) {}

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override;
    int Execute(ScsiHandle handle, ScsiRequest& request) override;
    void Close(ScsiHandle handle) override;

  private:
    int ExecuteBuffered(HANDLE device, ScsiRequest& request);
    int ExecuteDirect(HANDLE device, ScsiRequest& request);

    Win32DeviceIo& io_;
};

}  // namespace quillon
