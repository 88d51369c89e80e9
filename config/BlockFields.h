// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/TransferModes.h"

namespace quillon {

// The fields of the 512-byte configuration block, written once. The block's accessors, `show`
// (text and JSON), the list of changes a write would make and the configuration text file all
// read this table, so a field's place, order and words cannot drift apart between them.

enum class FieldId {
    VendorText,
    MasterModelText,
    SlaveModelText,
    VendorTextFrom,
    ModelTextFrom,
    ChipIDHiFrom,
    SourceFlags,
    VendorID,
    ChipIDHi,
    ChipIDLo,
    ModelID,
    ProductID,
    MasterModes,
    SlaveModes,
    StartWaitTime,
    ReadMaxPayload,
    WriteMaxPayload,
    RaidType,
    RaidDriveCount,
    StripeSize,
    DeviceOrder,
};

enum class ByteOrder { Big, Little };

// How a field's value reads to a person.
enum class FieldFormat {
    Text,           // space-padded characters, no terminating zero
    TextSource,     // a SourceFlags bit: the texts come from this block or from the drive
    IdSource,       // a SourceFlags bit: Chip ID Hi is the user's or the product ID's
    Hex,            // upper-case hex at the field's full width
    TransferModes,  // a mode mask: the highest PIO, DMA and UDMA modes it holds
    Seconds,
    Payload,  // units of 256 bytes
    RaidType,
    Count,
    Bytes,
    DeviceOrder,  // the member slots, two bits each
};

// The groups of `show`'s text, in the order it prints them.
enum class ShowGroup { None, ConfigRom, Texts, Drives, Raid };

struct BlockField {
    FieldId id;
    // The field's key in `show --json`, and in the configuration file where the file holds it.
    const char* name;
    std::size_t offset;
    std::size_t width;  // bytes
    ByteOrder order;
    // TextSource/IdSource: the field's own bit of the SourceFlags word. Text and Hex: the bit that
    // says the bridge uses the block's value (0 where no bit says so).
    std::uint16_t sourceBit;
    const char* section;      // the configuration file's section; nullptr: the file leaves it out
    const char* fileDefault;  // what a file without the key reads as (TransferModes: per mode kind)
    ShowGroup group;
    const char* label;        // `show`'s row; nullptr: no row of its own
    const char* changeLabel;  // the change list's line (TransferModes: "<label>s" and "<label> mask")
    FieldFormat format;
};

// Sections of the configuration text file.
namespace config_file {
inline constexpr char kVendorName[] = "Vendor Name";
inline constexpr char kModelName[] = "Model Name";
inline constexpr char kFirmwareControl[] = "Firmware Control";
inline constexpr char kConfigRom[] = "1394 Config ROM";
inline constexpr char kHardwareControl[] = "Hardware Control";
}  // namespace config_file

// SourceFlags bits.
inline constexpr std::uint16_t kVendorTextFromBit = 0x0001;
inline constexpr std::uint16_t kModelTextFromBit = 0x0002;
inline constexpr std::uint16_t kChipIDHiFromBit = 0x0100;

// The file's default Vendor ID is fixed when the program is built; its row names none.
inline constexpr BlockField kBlockFields[] = {
    // clang-format off
    {FieldId::VendorText, "VendorText", 24, 8, ByteOrder::Big, kVendorTextFromBit,
     config_file::kVendorName, "Tevano", ShowGroup::Texts, "Vendor text:", "Vendor text", FieldFormat::Text},
    {FieldId::MasterModelText, "MasterModelText", 64, 16, ByteOrder::Big, kModelTextFromBit,
     config_file::kModelName, "MERA-6220", ShowGroup::Texts, "Master model text:", "Master model text",
     FieldFormat::Text},
    {FieldId::SlaveModelText, "SlaveModelText", 80, 16, ByteOrder::Big, kModelTextFromBit,
     config_file::kModelName, "MERA-6220", ShowGroup::Texts, "Slave model text:", "Slave model text",
     FieldFormat::Text},
    {FieldId::VendorTextFrom, "VendorTextFrom", 14, 2, ByteOrder::Little, kVendorTextFromBit,
     config_file::kFirmwareControl, "1", ShowGroup::None, nullptr, "Vendor text from", FieldFormat::TextSource},
    {FieldId::ModelTextFrom, "ModelTextFrom", 14, 2, ByteOrder::Little, kModelTextFromBit,
     config_file::kFirmwareControl, "1", ShowGroup::None, nullptr, "Model texts from", FieldFormat::TextSource},
    {FieldId::ChipIDHiFrom, "ChipIDHiFrom", 14, 2, ByteOrder::Little, kChipIDHiFromBit,
     config_file::kFirmwareControl, "0", ShowGroup::None, nullptr, "Chip ID Hi from", FieldFormat::IdSource},
    {FieldId::SourceFlags, "SourceFlags", 14, 2, ByteOrder::Little, 0,
     nullptr, nullptr, ShowGroup::Texts, "Source flags:", "Source flags word", FieldFormat::Hex},
    {FieldId::VendorID, "VendorID", 6, 3, ByteOrder::Big, 0,
     config_file::kConfigRom, nullptr, ShowGroup::ConfigRom, "Vendor ID:", "Vendor ID", FieldFormat::Hex},
    {FieldId::ChipIDHi, "ChipIDHi", 9, 1, ByteOrder::Big, kChipIDHiFromBit,
     config_file::kConfigRom, "06", ShowGroup::ConfigRom, "Chip ID Hi:", "Chip ID Hi", FieldFormat::Hex},
    {FieldId::ChipIDLo, "ChipIDLo", 11, 3, ByteOrder::Big, 0,
     config_file::kConfigRom, "000000", ShowGroup::ConfigRom, "Chip ID Lo:", "Chip ID Lo", FieldFormat::Hex},
    {FieldId::ModelID, "ModelID", 21, 3, ByteOrder::Big, 0,
     config_file::kConfigRom, "000000", ShowGroup::ConfigRom, "Model ID:", "Model ID", FieldFormat::Hex},
    {FieldId::ProductID, "ProductID", 4, 2, ByteOrder::Little, 0,
     nullptr, nullptr, ShowGroup::ConfigRom, "Product ID:", "Product ID", FieldFormat::Hex},
    {FieldId::MasterModes, "MasterModes", 128, 4, ByteOrder::Little, 0,
     config_file::kHardwareControl, nullptr, ShowGroup::Drives, "Master modes:", "Master mode",
     FieldFormat::TransferModes},
    {FieldId::SlaveModes, "SlaveModes", 132, 4, ByteOrder::Little, 0,
     config_file::kHardwareControl, nullptr, ShowGroup::Drives, "Slave modes:", "Slave mode",
     FieldFormat::TransferModes},
    {FieldId::StartWaitTime, "StartWaitTime", 55, 1, ByteOrder::Big, 0,
     config_file::kHardwareControl, "2", ShowGroup::Drives, "Startup wait time:", "Startup wait time",
     FieldFormat::Seconds},
    {FieldId::ReadMaxPayload, "ReadMaxPayload", 58, 1, ByteOrder::Big, 0,
     config_file::kHardwareControl, "2048", ShowGroup::Drives, "Read max payload:", "Read max payload",
     FieldFormat::Payload},
    {FieldId::WriteMaxPayload, "WriteMaxPayload", 59, 1, ByteOrder::Big, 0,
     config_file::kHardwareControl, "2048", ShowGroup::Drives, "Write max payload:", "Write max payload",
     FieldFormat::Payload},
    {FieldId::RaidType, "RaidType", 16, 1, ByteOrder::Big, 0,
     nullptr, nullptr, ShowGroup::Raid, "Type:", "RAID type", FieldFormat::RaidType},
    {FieldId::RaidDriveCount, "RaidDriveCount", 19, 1, ByteOrder::Big, 0,
     nullptr, nullptr, ShowGroup::Raid, "Drive count:", "RAID drive count", FieldFormat::Count},
    {FieldId::StripeSize, "StripeSize", 17, 2, ByteOrder::Big, 0,
     nullptr, nullptr, ShowGroup::Raid, "Stripe size:", "Stripe size", FieldFormat::Bytes},
    {FieldId::DeviceOrder, "DeviceOrder", 20, 1, ByteOrder::Big, 0,
     nullptr, nullptr, ShowGroup::Raid, "Device order:", "Device order", FieldFormat::DeviceOrder},
    // clang-format on
};

// The row of a field (the table is in FieldId order).
constexpr const BlockField& Field(FieldId id) {
    return kBlockFields[static_cast<std::size_t>(id)];
}

// The field's number in `bytes` (a whole block), in its byte order; TextSource and IdSource give 1
// when their bit is set, else 0.
std::uint32_t ReadFieldNumber(const BlockField& field, const std::uint8_t* bytes);
// Stores the low bytes of `value` in the field's width and order; a source flag sets or clears its
// bit alone.
void WriteFieldNumber(const BlockField& field, std::uint8_t* bytes, std::uint32_t value);

// A text field up to its first zero byte, white space trimmed at both ends.
std::string ReadFieldText(const BlockField& field, const std::uint8_t* bytes);
// Space-fills the field and copies at most its width of characters.
void WriteFieldText(const BlockField& field, std::uint8_t* bytes, std::string_view text);

// The hex digits of a field at its full width: two a byte.
constexpr std::size_t HexDigits(const BlockField& field) {
    return 2 * field.width;
}

// A number field's value as upper-case hex of the field's full width ("000AB0", "0003").
std::string FieldHexText(const BlockField& field, std::uint32_t value);

// A TransferModes field's key for one kind of mode, in the file and in JSON: "MasterPIO".
std::string ModeKey(const BlockField& modes, const ModeKind& kind);

}  // namespace quillon
