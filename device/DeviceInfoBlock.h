// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace quillon {

// The 64-byte identification block a bridge returns to READ BUFFER selector 00h.
struct DeviceInfoBlock {
    static constexpr std::uint32_t kSize = 64;
    static constexpr std::size_t kChipByte = 0;
    static constexpr std::size_t kVendorField = 4;     // 8 characters
    static constexpr std::size_t kProductField = 12;   // 16 characters
    static constexpr std::size_t kRevisionField = 28;  // 4 characters: major, separator, two minor
    static constexpr std::size_t kUniqueId = 56;       // 8 bytes

    std::array<std::uint8_t, kSize> bytes{};

    std::uint8_t ChipByte() const { return bytes[kChipByte]; }
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
};

inline constexpr std::size_t kInquiryDataSize = 36;
using InquiryData = std::array<std::uint8_t, kInquiryDataSize>;

}  // namespace quillon
