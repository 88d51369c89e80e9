// SPDX-License-Identifier: MIT
#include "device/ChipType.h"

namespace quillon {

// Looks a chip byte up in the chip table and turns an entry's size class into its configuration
// length.
const ChipType* FindChipType(std::uint8_t chipByte) {
    for (const ChipType& chip : kChipTypes) {
        if ((chip.Code & 0xFFu) == chipByte) return &chip;
    }
    return nullptr;
}

std::uint32_t ConfigurationSize(const ChipType* chip) {
    if (chip == nullptr) return 0;
    // Code 0x00024002 shifted right by 16 leaves class 2, so 512 bytes.
    switch ((chip->Code >> 16) & 0xFFu) {
        case 0:
            return 32;
        case 1:
            return 64;
        case 2:
            return 512;
        default:
            return 0;
    }
}

}  // namespace quillon
