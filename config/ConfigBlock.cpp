#include "config/ConfigBlock.h"

#include <algorithm>
#include <cstring>

namespace quillon {
namespace {

std::uint32_t Get24(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

void Set24(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 16);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v);
}

std::uint16_t Get16le(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void Set16le(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint32_t Get32le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Set32le(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string GetText(const std::uint8_t* p, std::size_t width) {
    const auto* chars = reinterpret_cast<const char*>(p);
    std::string text(chars, strnlen(chars, width));
    while (!text.empty() && IsWhite(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && IsWhite(text[start])) ++start;
    return text.substr(start);
}

void SetText(std::uint8_t* p, std::size_t width, std::string_view text) {
    std::memset(p, ' ', width);
    std::memcpy(p, text.data(), std::min(width, text.size()));
}

}  // namespace

std::uint8_t ConfigBlock::ComputeChecksum() const {
    if (ValidLength == 0) return 0;
    unsigned sum = 0;
    for (std::uint32_t i = 0; i + 1 < ValidLength; ++i) sum += Data()[i];
    return static_cast<std::uint8_t>(sum);
}

void ConfigBlock::UpdateChecksum() {
    if (ValidLength == 0) return;
    Data()[ValidLength - 1] = ComputeChecksum();
}

std::uint8_t ConfigBlock::GetChecksum() const {
    return ValidLength ? Data()[ValidLength - 1] : 0;
}

std::uint16_t ConfigBlock::GetProductID() const {
    return Get16le(Data() + kProductID);
}

std::uint32_t ConfigBlock::GetVendorID() const {
    return Get24(Data() + kVendorID);
}
void ConfigBlock::SetVendorID(std::uint32_t value) {
    Set24(Data() + kVendorID, value);
}
std::uint8_t ConfigBlock::GetChipIDHi() const {
    return Data()[kChipIDHi];
}
void ConfigBlock::SetChipIDHi(std::uint8_t value) {
    Data()[kChipIDHi] = value;
}
std::uint32_t ConfigBlock::GetChipIDLo() const {
    return Get24(Data() + kChipIDLo);
}
void ConfigBlock::SetChipIDLo(std::uint32_t value) {
    Set24(Data() + kChipIDLo, value);
}
std::uint32_t ConfigBlock::GetModelID() const {
    return Get24(Data() + kModelID);
}
void ConfigBlock::SetModelID(std::uint32_t value) {
    Set24(Data() + kModelID, value);
}

std::uint16_t ConfigBlock::GetSourceFlags() const {
    return Get16le(Data() + kSourceFlags);
}
void ConfigBlock::SetSourceFlags(std::uint16_t value) {
    Set16le(Data() + kSourceFlags, value);
}

std::string ConfigBlock::GetVendorText() const {
    return GetText(Data() + kVendorText, kVendorTextWidth);
}
void ConfigBlock::SetVendorText(std::string_view text) {
    SetText(Data() + kVendorText, kVendorTextWidth, text);
}
std::string ConfigBlock::GetMasterModelText() const {
    return GetText(Data() + kMasterModelText, kModelTextWidth);
}
void ConfigBlock::SetMasterModelText(std::string_view text) {
    SetText(Data() + kMasterModelText, kModelTextWidth, text);
}
std::string ConfigBlock::GetSlaveModelText() const {
    return GetText(Data() + kSlaveModelText, kModelTextWidth);
}
void ConfigBlock::SetSlaveModelText(std::string_view text) {
    SetText(Data() + kSlaveModelText, kModelTextWidth, text);
}

std::uint8_t ConfigBlock::GetStartWaitTime() const {
    return Data()[kStartWaitTime];
}
void ConfigBlock::SetStartWaitTime(std::uint8_t value) {
    Data()[kStartWaitTime] = value;
}

std::uint32_t ConfigBlock::GetMasterModes() const {
    return Get32le(Data() + kMasterModes);
}
void ConfigBlock::SetMasterModes(std::uint32_t mask) {
    Set32le(Data() + kMasterModes, mask);
}
std::uint32_t ConfigBlock::GetSlaveModes() const {
    return Get32le(Data() + kSlaveModes);
}
void ConfigBlock::SetSlaveModes(std::uint32_t mask) {
    Set32le(Data() + kSlaveModes, mask);
}

std::uint8_t ConfigBlock::GetRaidType() const {
    return Data()[kRaidType];
}
void ConfigBlock::SetRaidType(std::uint8_t code) {
    Data()[kRaidType] = code;
}
std::uint16_t ConfigBlock::GetStripeSize() const {
    return static_cast<std::uint16_t>((Data()[kStripeSize] << 8) | Data()[kStripeSize + 1]);
}
void ConfigBlock::SetStripeSize(std::uint16_t bytes) {
    Data()[kStripeSize] = static_cast<std::uint8_t>(bytes >> 8);
    Data()[kStripeSize + 1] = static_cast<std::uint8_t>(bytes);
}
std::uint8_t ConfigBlock::GetRaidDriveCount() const {
    return Data()[kRaidDriveCount];
}
void ConfigBlock::SetRaidDriveCount(std::uint8_t count) {
    Data()[kRaidDriveCount] = count;
}
std::uint8_t ConfigBlock::GetDeviceOrder() const {
    return Data()[kDeviceOrder];
}
void ConfigBlock::SetDeviceOrder(std::uint8_t order) {
    Data()[kDeviceOrder] = order;
}

}  // namespace quillon
