#include "device/BridgeDevice.h"

#include <cstdio>
#include <cstring>

#include "common/TextFormat.h"
#include "device/ConfigBlockBase.h"
#include "device/HexDigit.h"
#include "device/ScsiCommands.h"

namespace quillon {
namespace {

// A revision character that is no hexadecimal digit counts as 0, so a bridge reporting
// "1.0 " or "V1.x" still gets a version made of the digits it does have.
unsigned RevisionDigit(std::uint8_t c) {
    return HexDigitValue(static_cast<char>(c)).value_or(0);
}

}  // namespace

int ProbeBridge(ScsiTransport& transport, const std::string& path, InquiryData& inquiry,
                DeviceInfoBlock& info, OpenFailure* openFailure, std::string* nodeIdentity) {
    ScopedScsiHandle handle(transport, path, openFailure);
    if (!handle.IsOpen()) return 0;
    if (nodeIdentity) *nodeIdentity = transport.HandleIdentity(handle.Get());
    return ProbeOpenedBridge(transport, handle.Get(), inquiry, info);
}

int ProbeOpenedBridge(ScsiTransport& transport, ScsiHandle handle, InquiryData& inquiry,
                      DeviceInfoBlock& info) {
    if (!ScsiInquiry(transport, handle, inquiry.data())) return 0;
    if (!ScsiReadBuffer(transport, handle, info.data(), DeviceInfoBlock::kSize, kSelectorIdentification))
        return 0;
    return FindChipType(info.ChipByte()) != nullptr ? 1 : 0;
}

void BridgeDevice::Identify(const InquiryData& inquiry, const DeviceInfoBlock& info) {
    Flags = kFlagIdentified;
    if (inquiry[1] & 0x80) Flags |= kFlagRemovable;
    DeviceType = inquiry[0] & 0x1F;
    if (const ChipType* chip = FindChipType(info.ChipByte())) Chip = chip;
    std::memcpy(&UniqueId[0], &info.bytes[DeviceInfoBlock::kUniqueId], 4);
    std::memcpy(&UniqueId[1], &info.bytes[DeviceInfoBlock::kUniqueId + 4], 4);
    std::memset(Description, 0, sizeof Description);
    std::memcpy(Description, &info.bytes[DeviceInfoBlock::kVendorField], 28);
    const std::uint8_t* rev = &info.bytes[DeviceInfoBlock::kRevisionField];
    FirmwareVersion = static_cast<std::uint16_t>(((RevisionDigit(rev[2]) * 16 + RevisionDigit(rev[3])) << 8) +
                                                 RevisionDigit(rev[0]));
}

int BridgeDevice::ReadConfiguration() {
    const std::uint32_t n = ConfigurationSize(Chip);
    LastFailure = {};
    ScopedScsiHandle handle(*Transport, Path);
    if (!handle.IsOpen()) {
        LastFailure = {DeviceFailure::Kind::CannotOpen, Path, {}, 0};
        return 0;
    }
    ScsiDiagnostics d;
    const int ok = ScsiReadBuffer(*Transport, handle.Get(), Configuration, n, kSelectorConfiguration, &d);
    if (ok) {
        Flags |= kFlagConfigValid;
    } else {
        LastFailure = {DeviceFailure::Kind::Command, Path, d, 0};
    }
    return ok;
}

int BridgeDevice::ConfirmIdentity(ScsiHandle handle) {
    DeviceInfoBlock info{};
    ScsiDiagnostics d;
    if (!ScsiReadBuffer(*Transport, handle, info.data(), DeviceInfoBlock::kSize, kSelectorIdentification,
                        &d)) {
        LastFailure = {DeviceFailure::Kind::NotIdentified, Path, d, 0};
        return 0;
    }
    const bool sameChip = Chip != nullptr && FindChipType(info.ChipByte()) == Chip;
    // A platform that could not tell the node at scan time (or now) leaves the unique id to decide.
    const std::string node = Transport->HandleIdentity(handle);
    const bool sameNode = NodeIdentity.empty() || node.empty() || node == NodeIdentity;
    if (!sameChip || !HasUniqueId(info) || !sameNode) {
        LastFailure = {DeviceFailure::Kind::NotThisBridge, Path, {}, 0};
        return 0;
    }
    return 1;
}

int BridgeDevice::GetConfiguration(ConfigBlockBase& block) const {
    if (!ConfigValid()) return 0;
    block.Assign(Configuration, ConfigurationSize(Chip));
    return 1;
}

int BridgeDevice::WriteConfiguration(const ConfigBlockBase& block) {
    // The length comes from the chip, not from the block, so a short block can never make the
    // bridge take less than its whole configuration.
    const std::uint32_t n = ConfigurationSize(Chip);
    Flags &= static_cast<std::uint8_t>(~kFlagConfigValid);
    LastFailure = {};
    ScopedScsiHandle handle(*Transport, Path);
    if (!handle.IsOpen()) {
        LastFailure = {DeviceFailure::Kind::CannotOpen, Path, {}, 0};
        return 0;
    }
    // The path may lead elsewhere since the scan (disks renumbered, the bridge replaced).
    if (!ConfirmIdentity(handle.Get())) return 0;
    ScsiDiagnostics d;
    if (!ScsiWriteBuffer(*Transport, handle.Get(), block.Data(), n, kSelectorConfiguration, &d) ||
        !ScsiReadBuffer(*Transport, handle.Get(), Configuration, n, kSelectorConfiguration, &d)) {
        LastFailure = {DeviceFailure::Kind::Command, Path, d, 0};
        return 0;
    }
    if (n && std::memcmp(block.Data(), Configuration, n) != 0) {
        std::uint32_t at = 0;
        while (block.Data()[at] == Configuration[at]) ++at;
        LastFailure = {DeviceFailure::Kind::ReadbackDiffers, Path, {}, at};
        return 0;
    }
    Flags |= kFlagConfigValid;
    return 1;
}

int BridgeDevice::WriteFirmware(const std::uint8_t* image, std::uint32_t length,
                                ScsiDiagnostics* diagnostics) {
    ScsiDiagnostics d;
    int outcome = 0;
    LastFailure = {};
    {
        ScopedScsiHandle handle(*Transport, Path);
        if (!handle.IsOpen()) {
            d.transportError = "cannot open " + Path;
            LastFailure = {DeviceFailure::Kind::CannotOpen, Path, {}, 0};
        } else if (ConfirmIdentity(handle.Get())) {
            // Judged by the command layer's rule: a bridge that refuses the image, or takes only
            // part of it, has not completed a download.
            outcome = ScsiWriteBuffer(*Transport, handle.Get(), image, length, kSelectorFirmware, &d);
            if (!outcome) LastFailure = {DeviceFailure::Kind::Command, Path, d, 0};
        } else {
            d = LastFailure.diagnostics;
        }
    }  // closed before returning, so nothing of this bridge is in use once the caller hears the end
    if (diagnostics) *diagnostics = d;
    return outcome;
}

int BridgeDevice::HasUniqueId(const DeviceInfoBlock& info) const {
    std::uint32_t words[2];
    std::memcpy(&words[0], &info.bytes[DeviceInfoBlock::kUniqueId], 4);
    std::memcpy(&words[1], &info.bytes[DeviceInfoBlock::kUniqueId + 4], 4);
    return (words[0] == UniqueId[0] && words[1] == UniqueId[1]) ? 1 : 0;
}

std::string BridgeDevice::DescriptionText() const {
    return std::string(Description, strnlen(Description, sizeof Description));
}

std::array<std::uint8_t, 8> BridgeDevice::UniqueIdBytes() const {
    std::array<std::uint8_t, 8> out{};
    std::memcpy(out.data(), UniqueId, 8);
    return out;
}

std::string BridgeDevice::FirmwareVersionText() const {
    return VersionText(FirmwareVersion & 0xFFu, (FirmwareVersion >> 8) & 0xFFu);
}

}  // namespace quillon
