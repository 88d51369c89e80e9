// SPDX-License-Identifier: MIT
#include "config/ConfigBlock.h"

#include <algorithm>
#include <cstring>

#include "common/BlockChecksum.h"

namespace quillon {

// Gives the block's fields typed getters and setters and maintains its checksum byte. The
// accessors go through Number, SetNumber, Text and SetText, which look up the field's table row,
// so the casts here only narrow a 32-bit result to the field's type. The field setters leave the
// checksum alone: after the last change the caller runs UpdateChecksum, or the final byte still
// describes the old contents.
std::uint8_t ConfigBlock::ComputeChecksum() const {
    return BlockChecksum(Data(), ValidLength);
}

void ConfigBlock::UpdateChecksum() {
    // With a length of 0 there is no last byte, and the index below would fall outside the block.
    if (ValidLength == 0) return;
    Data()[ValidLength - 1] = ComputeChecksum();
}

// Returns the stored byte without judging it; comparing it with ComputeChecksum shows whether the
// block still matches.
std::uint8_t ConfigBlock::GetChecksum() const {
    return ValidLength ? Data()[ValidLength - 1] : 0;
}

std::uint16_t ConfigBlock::GetProductID() const {
    return static_cast<std::uint16_t>(Number(FieldId::ProductID));
}

std::uint8_t ConfigBlock::GetReadMaxPayload() const {
    return static_cast<std::uint8_t>(Number(FieldId::ReadMaxPayload));
}
// Takes units, not bytes: 8 stands for 2048. The value is stored as given, so keeping it in range
// is up to the caller.
void ConfigBlock::SetReadMaxPayload(std::uint8_t value) {
    SetNumber(FieldId::ReadMaxPayload, value);
}

std::uint8_t ConfigBlock::GetWriteMaxPayload() const {
    return static_cast<std::uint8_t>(Number(FieldId::WriteMaxPayload));
}
void ConfigBlock::SetWriteMaxPayload(std::uint8_t value) {
    SetNumber(FieldId::WriteMaxPayload, value);
}

std::uint32_t ConfigBlock::GetVendorID() const {
    return static_cast<std::uint32_t>(Number(FieldId::VendorID));
}
// 0x12ABCDEF loses its top byte and is stored as AB CD EF at offsets 6 to 8.
void ConfigBlock::SetVendorID(std::uint32_t value) {
    SetNumber(FieldId::VendorID, value);
}

std::uint8_t ConfigBlock::GetChipIDHi() const {
    return static_cast<std::uint8_t>(Number(FieldId::ChipIDHi));
}
void ConfigBlock::SetChipIDHi(std::uint8_t value) {
    SetNumber(FieldId::ChipIDHi, value);
}

std::uint32_t ConfigBlock::GetChipIDLo() const {
    return static_cast<std::uint32_t>(Number(FieldId::ChipIDLo));
}
// The low part starts at offset 11, not right after Chip ID Hi at 9; byte 10 belongs to no field
// and stays as it was.
void ConfigBlock::SetChipIDLo(std::uint32_t value) {
    SetNumber(FieldId::ChipIDLo, value);
}

std::uint32_t ConfigBlock::GetModelID() const {
    return static_cast<std::uint32_t>(Number(FieldId::ModelID));
}
void ConfigBlock::SetModelID(std::uint32_t value) {
    SetNumber(FieldId::ModelID, value);
}

std::uint16_t ConfigBlock::GetSourceFlags() const {
    return static_cast<std::uint16_t>(Number(FieldId::SourceFlags));
}
// Replaces all 16 bits, including those without a name. To change one flag alone, use SetNumber
// with that flag's own FieldId.
void ConfigBlock::SetSourceFlags(std::uint16_t value) {
    SetNumber(FieldId::SourceFlags, value);
}

std::uint8_t ConfigBlock::GetStartWaitTime() const {
    return static_cast<std::uint8_t>(Number(FieldId::StartWaitTime));
}
void ConfigBlock::SetStartWaitTime(std::uint8_t value) {
    SetNumber(FieldId::StartWaitTime, value);
}

std::uint32_t ConfigBlock::GetMasterModes() const {
    return static_cast<std::uint32_t>(Number(FieldId::MasterModes));
}
void ConfigBlock::SetMasterModes(std::uint32_t mask) {
    SetNumber(FieldId::MasterModes, mask);
}

std::uint32_t ConfigBlock::GetSlaveModes() const {
    return static_cast<std::uint32_t>(Number(FieldId::SlaveModes));
}
void ConfigBlock::SetSlaveModes(std::uint32_t mask) {
    SetNumber(FieldId::SlaveModes, mask);
}

std::uint8_t ConfigBlock::GetRaidType() const {
    return static_cast<std::uint8_t>(Number(FieldId::RaidType));
}
void ConfigBlock::SetRaidType(std::uint8_t code) {
    SetNumber(FieldId::RaidType, code);
}

std::uint16_t ConfigBlock::GetStripeSize() const {
    return static_cast<std::uint16_t>(Number(FieldId::StripeSize));
}
// Big-endian, unlike the mode masks: 512 (0x0200) puts 02 at offset 17 and 00 at 18.
void ConfigBlock::SetStripeSize(std::uint16_t bytes) {
    SetNumber(FieldId::StripeSize, bytes);
}

std::uint8_t ConfigBlock::GetRaidDriveCount() const {
    return static_cast<std::uint8_t>(Number(FieldId::RaidDriveCount));
}
void ConfigBlock::SetRaidDriveCount(std::uint8_t count) {
    SetNumber(FieldId::RaidDriveCount, count);
}

std::uint8_t ConfigBlock::GetDeviceOrder() const {
    return static_cast<std::uint8_t>(Number(FieldId::DeviceOrder));
}
// One byte holds all the two-bit slots, so `order` must carry every slot, not just the changed
// one.
void ConfigBlock::SetDeviceOrder(std::uint8_t order) {
    SetNumber(FieldId::DeviceOrder, order);
}

std::string ConfigBlock::GetVendorText() const {
    return Text(FieldId::VendorText);
}
// An empty text leaves eight spaces, which GetVendorText trims back to an empty string.
void ConfigBlock::SetVendorText(std::string_view text) {
    SetText(FieldId::VendorText, text);
}

std::string ConfigBlock::GetMasterModelText() const {
    return Text(FieldId::MasterModelText);
}
// Changes the text only. Whether the bridge uses it depends on the kModelTextFrom bit, which both
// model texts share and which stays as it was.
void ConfigBlock::SetMasterModelText(std::string_view text) {
    SetText(FieldId::MasterModelText, text);
}

std::string ConfigBlock::GetSlaveModelText() const {
    return Text(FieldId::SlaveModelText);
}
void ConfigBlock::SetSlaveModelText(std::string_view text) {
    SetText(FieldId::SlaveModelText, text);
}

}  // namespace quillon
