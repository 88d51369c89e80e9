// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quillon {

// A firmware version: a major and a minor number of a byte each, compared major first. A bridge
// reports its version as revision characters ("1.05") which its record keeps as one 16-bit word,
// the major number in the low byte and the minor in the high byte; an image names its version in
// two header bytes. Both are read here and nowhere else.
class FirmwareVersion {
  public:
    constexpr FirmwareVersion() = default;
    constexpr FirmwareVersion(std::uint8_t major, std::uint8_t minor) : major_(major), minor_(minor) {}

    // The word of a bridge's record (BridgeDevice::FirmwareVersion).
    static constexpr FirmwareVersion FromWord(std::uint16_t word) {
        return {static_cast<std::uint8_t>(word & 0xFFu), static_cast<std::uint8_t>(word >> 8)};
    }
    // The four revision characters of the identification block: the first is the major number,
    // the third and fourth the minor number's two hex digits. A character that is no hex digit
    // counts as 0, so "1.0 " or "V1.x" still gives a version made of the digits it does have.
    static FirmwareVersion FromRevision(const std::uint8_t revision[4]);

    constexpr std::uint16_t Word() const { return static_cast<std::uint16_t>(major_ | (minor_ << 8)); }
    constexpr std::uint8_t Major() const { return major_; }
    constexpr std::uint8_t Minor() const { return minor_; }

    // "%01X.%02X": 1.05, 1A.0F.
    std::string Text() const;

    friend constexpr bool operator==(FirmwareVersion, FirmwareVersion) = default;
    friend constexpr std::strong_ordering operator<=>(FirmwareVersion, FirmwareVersion) = default;

  private:
    std::uint8_t major_ = 0;  // declared first: the defaulted ordering compares it first
    std::uint8_t minor_ = 0;
};

}  // namespace quillon
