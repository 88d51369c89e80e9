#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/ConfigBlockBase.h"

namespace quillon {

// The 512-byte configuration block of the supported chips, field by field. Identifiers and the
// stripe size are big-endian; ProductID, SourceFlags and the mode masks little-endian; texts are
// space-padded without a terminating zero. Bytes no field names travel unchanged.
class ConfigBlock : public ConfigBlockBase {
  public:
    // Byte offsets of the fields.
    static constexpr std::size_t kProductID = 4;
    static constexpr std::size_t kVendorID = 6;
    static constexpr std::size_t kChipIDHi = 9;
    static constexpr std::size_t kChipIDLo = 11;
    static constexpr std::size_t kSourceFlags = 14;
    static constexpr std::size_t kRaidType = 16;
    static constexpr std::size_t kStripeSize = 17;
    static constexpr std::size_t kRaidDriveCount = 19;
    static constexpr std::size_t kDeviceOrder = 20;
    static constexpr std::size_t kModelID = 21;
    static constexpr std::size_t kVendorText = 24;
    static constexpr std::size_t kStartWaitTime = 55;
    static constexpr std::size_t kReadMaxPayload = 58;
    static constexpr std::size_t kWriteMaxPayload = 59;
    static constexpr std::size_t kMasterModelText = 64;
    static constexpr std::size_t kSlaveModelText = 80;
    static constexpr std::size_t kMasterModes = 128;
    static constexpr std::size_t kSlaveModes = 132;

    // Field widths of the texts. The vendor text is narrower than the 16 characters the editor
    // and the text file accept: a longer one is cut to its first 8 characters.
    static constexpr std::size_t kVendorTextWidth = 8;
    static constexpr std::size_t kModelTextWidth = 16;

    // SourceFlags bits.
    static constexpr std::uint16_t kVendorTextFrom = 0x0001;
    static constexpr std::uint16_t kModelTextFrom = 0x0002;
    static constexpr std::uint16_t kChipIDHiFrom = 0x0100;

    // Data()[ValidLength - 1] = sum of the bytes before it, mod 256. Does nothing while
    // ValidLength is 0.
    void UpdateChecksum();
    // The checksum UpdateChecksum would store (0 for an empty block).
    std::uint8_t ComputeChecksum() const;

    std::uint8_t GetReadMaxPayload() const override { return Data()[kReadMaxPayload]; }
    void SetReadMaxPayload(std::uint8_t value) override { Data()[kReadMaxPayload] = value; }
    std::uint8_t GetWriteMaxPayload() const override { return Data()[kWriteMaxPayload]; }
    void SetWriteMaxPayload(std::uint8_t value) override { Data()[kWriteMaxPayload] = value; }

    std::uint16_t GetProductID() const;

    // 24-bit fields: the setters store the low 24 bits.
    std::uint32_t GetVendorID() const;
    void SetVendorID(std::uint32_t value);
    std::uint8_t GetChipIDHi() const;
    void SetChipIDHi(std::uint8_t value);
    std::uint32_t GetChipIDLo() const;
    void SetChipIDLo(std::uint32_t value);
    std::uint32_t GetModelID() const;
    void SetModelID(std::uint32_t value);

    std::uint16_t GetSourceFlags() const;
    void SetSourceFlags(std::uint16_t value);

    // Getters return the field up to its first zero byte with white space trimmed at both ends.
    // Setters space-fill the field and copy at most its width of characters.
    std::string GetVendorText() const;
    void SetVendorText(std::string_view text);
    std::string GetMasterModelText() const;
    void SetMasterModelText(std::string_view text);
    std::string GetSlaveModelText() const;
    void SetSlaveModelText(std::string_view text);

    std::uint8_t GetStartWaitTime() const;
    void SetStartWaitTime(std::uint8_t value);

    std::uint32_t GetMasterModes() const;
    void SetMasterModes(std::uint32_t mask);
    std::uint32_t GetSlaveModes() const;
    void SetSlaveModes(std::uint32_t mask);

    std::uint8_t GetRaidType() const;
    void SetRaidType(std::uint8_t code);
    std::uint16_t GetStripeSize() const;
    void SetStripeSize(std::uint16_t bytes);
    std::uint8_t GetRaidDriveCount() const;
    void SetRaidDriveCount(std::uint8_t count);
    std::uint8_t GetDeviceOrder() const;
    void SetDeviceOrder(std::uint8_t order);

    // The checksum byte as stored (Data()[ValidLength - 1]; 0 for an empty block).
    std::uint8_t GetChecksum() const;
};

}  // namespace quillon
