// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace quillon {

// One supported bridge chip: bits 0-7 of Code are the chip byte of its identification block,
// bits 16-23 the class of its configuration block size.
struct ChipType {
    std::uint32_t Code;
    const char* Name;
};

inline constexpr ChipType kChipTypes[] = {
    {0x00024002u, "MERA-5110"},
    {0x00024003u, "MERA-5120"},
    {0x00024006u, "MERA-6220"},
};

// The first table entry whose chip byte matches, or nullptr.
const ChipType* FindChipType(std::uint8_t chipByte);

// 32, 64 or 512 bytes by the size class; 0 for an unknown class or no chip.
std::uint32_t ConfigurationSize(const ChipType* chip);

}  // namespace quillon
