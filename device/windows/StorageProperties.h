// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "device/windows/Win32DeviceIo.h"

namespace quillon {

// What Windows' storage stack says a device is, asked on an open handle without a command reaching
// the device: its number (IOCTL_STORAGE_GET_DEVICE_NUMBER) and its descriptor
// (IOCTL_STORAGE_QUERY_PROPERTY, StorageDeviceProperty): bus type, vendor, product and serial.
struct StorageProperties {
    std::optional<DWORD> deviceType;    // FILE_DEVICE_DISK, FILE_DEVICE_CD_ROM, FILE_DEVICE_TAPE, ...
    std::optional<DWORD> deviceNumber;  // the N of PhysicalDriveN, CdRomN, TapeN
    std::optional<int> busType;         // STORAGE_BUS_TYPE: BusType1394 for IEEE 1394 (SBP-2)
    std::string vendor, product, serial;

    // One line that names the device as Windows knows it, for the identity check before a write;
    // empty when Windows said nothing.
    std::string Identity() const;
};

StorageProperties QueryStorageProperties(Win32DeviceIo& io, HANDLE device);

}  // namespace quillon
