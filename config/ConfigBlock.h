// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/BlockFields.h"
#include "device/ConfigBlockBase.h"

namespace quillon {

// The 512-byte configuration block of the supported chips, field by field. Identifiers and the
// stripe size are big-endian; ProductID, SourceFlags and the mode masks little-endian; texts are
// space-padded without a terminating zero. Bytes no field names travel unchanged.
class ConfigBlock : public ConfigBlockBase {
  public:
    // Byte offsets of the fields (the table in config/BlockFields.h holds them).
    static constexpr std::size_t kProductID = Field(FieldId::ProductID).offset;
    static constexpr std::size_t kVendorID = Field(FieldId::VendorID).offset;
    static constexpr std::size_t kChipIDHi = Field(FieldId::ChipIDHi).offset;
    static constexpr std::size_t kChipIDLo = Field(FieldId::ChipIDLo).offset;
    static constexpr std::size_t kSourceFlags = Field(FieldId::SourceFlags).offset;
    static constexpr std::size_t kRaidType = Field(FieldId::RaidType).offset;
    static constexpr std::size_t kStripeSize = Field(FieldId::StripeSize).offset;
    static constexpr std::size_t kRaidDriveCount = Field(FieldId::RaidDriveCount).offset;
    static constexpr std::size_t kDeviceOrder = Field(FieldId::DeviceOrder).offset;
    static constexpr std::size_t kModelID = Field(FieldId::ModelID).offset;
    static constexpr std::size_t kVendorText = Field(FieldId::VendorText).offset;
    static constexpr std::size_t kStartWaitTime = Field(FieldId::StartWaitTime).offset;
    static constexpr std::size_t kReadMaxPayload = Field(FieldId::ReadMaxPayload).offset;
    static constexpr std::size_t kWriteMaxPayload = Field(FieldId::WriteMaxPayload).offset;
    static constexpr std::size_t kMasterModelText = Field(FieldId::MasterModelText).offset;
    static constexpr std::size_t kSlaveModelText = Field(FieldId::SlaveModelText).offset;
    static constexpr std::size_t kMasterModes = Field(FieldId::MasterModes).offset;
    static constexpr std::size_t kSlaveModes = Field(FieldId::SlaveModes).offset;

    // Field widths of the texts. The vendor text is narrower than the 16 characters the editor
    // and the text file accept: a longer one is cut to its first 8 characters.
    static constexpr std::size_t kVendorTextWidth = Field(FieldId::VendorText).width;
    static constexpr std::size_t kModelTextWidth = Field(FieldId::MasterModelText).width;

    // SourceFlags bits.
    static constexpr std::uint16_t kVendorTextFrom = kVendorTextFromBit;
    static constexpr std::uint16_t kModelTextFrom = kModelTextFromBit;
    static constexpr std::uint16_t kChipIDHiFrom = kChipIDHiFromBit;

    // Any field of the table: its number (a source flag reads as 0 or 1) or its text.
    std::uint32_t Number(FieldId id) const { return ReadFieldNumber(Field(id), Data()); }
    void SetNumber(FieldId id, std::uint32_t value) { WriteFieldNumber(Field(id), Data(), value); }
    std::string Text(FieldId id) const { return ReadFieldText(Field(id), Data()); }
    void SetText(FieldId id, std::string_view text) { WriteFieldText(Field(id), Data(), text); }

    // Data()[ValidLength - 1] = sum of the bytes before it, mod 256. Does nothing while
    // ValidLength is 0.
    void UpdateChecksum();
    // The checksum UpdateChecksum would store (0 for an empty block).
    std::uint8_t ComputeChecksum() const;

    // Units of 256 bytes.
    std::uint8_t GetReadMaxPayload() const;
    void SetReadMaxPayload(std::uint8_t value);
    std::uint8_t GetWriteMaxPayload() const;
    void SetWriteMaxPayload(std::uint8_t value);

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
