// SPDX-License-Identifier: MIT
#include "device/windows/StorageProperties.h"

#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace quillon {
namespace {

// A NUL-terminated text at `offset` of the descriptor, blanks at either end dropped; empty when the
// offset is 0 (no such text) or outside what came back.
std::string TextAt(const std::vector<std::uint8_t>& bytes, DWORD returned, DWORD offset) {
    if (offset == 0 || offset >= returned || offset >= bytes.size()) return {};
    std::string text;
    // Stopping at the returned count ends a text that came back without its NUL.
    for (DWORD i = offset; i < returned && bytes[i] != 0; ++i) text += static_cast<char>(bytes[i]);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // For "  AB12 " the first non-blank is at 2 and the last at 5, so 4 characters are kept.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Joins the parts that are known with ", ", for example "device 7:2, bus 4, serial AB12". The
// device part needs both type and number. Vendor and product are left out.
std::string StorageProperties::Identity() const {
    std::string id;
    if (deviceType && deviceNumber)
        id = "device " + std::to_string(*deviceType) + ":" + std::to_string(*deviceNumber);
    if (busType) id += (id.empty() ? "" : ", ") + std::string("bus ") + std::to_string(*busType);
    if (!serial.empty()) id += (id.empty() ? "" : ", ") + std::string("serial ") + serial;
    return id;
}

// The two queries are independent: when one fails, its fields stay unset and the other's are still
// filled in.
StorageProperties QueryStorageProperties(Win32DeviceIo& io, HANDLE device) {
    StorageProperties p;
    STORAGE_DEVICE_NUMBER number{};
    DWORD returned = 0;
    if (io.DeviceIoControl(device, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &number, sizeof number,
                           &returned, nullptr) &&
        returned >= sizeof number) {
        p.deviceType = number.DeviceType;
        p.deviceNumber = number.DeviceNumber;
    }
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    // The descriptor and its texts; 1 KiB holds every real one.
    std::vector<std::uint8_t> bytes(1024, 0);
    // Reset so that the check below cannot see the first query's count.
    returned = 0;
    // The answer must reach at least up to RawPropertiesLength, which covers the bus type and the
    // text offsets read below.
    if (io.DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, bytes.data(),
                           static_cast<DWORD>(bytes.size()), &returned, nullptr) &&
        returned >= offsetof(STORAGE_DEVICE_DESCRIPTOR, RawPropertiesLength)) {
        STORAGE_DEVICE_DESCRIPTOR d{};
        // Copied into a real structure because the byte buffer also holds the texts; the smaller
        // size wins, and whatever a short answer lacks stays zero.
        std::memcpy(&d, bytes.data(), std::min<std::size_t>(returned, sizeof d));
        p.busType = static_cast<int>(d.BusType);
        p.vendor = TextAt(bytes, returned, d.VendorIdOffset);
        p.product = TextAt(bytes, returned, d.ProductIdOffset);
        p.serial = TextAt(bytes, returned, d.SerialNumberOffset);
    }
    return p;
}

}  // namespace quillon
