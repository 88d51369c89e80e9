// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// Words for the SCSI peripheral device types bridges present.
inline std::string DeviceTypeName(std::uint8_t type) {
    switch (type) {
        case 0x00:
            return "disk";
        case 0x01:
            return "tape";
        case 0x04:
            return "write-once";
        case 0x05:
            return "CD/DVD";
        case 0x07:
            return "optical memory";
        case 0x0E:
            return "simplified disk";
        default:
            return "type " + std::to_string(type);
    }
}

}  // namespace quillon
