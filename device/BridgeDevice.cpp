// SPDX-License-Identifier: MIT
#include "device/BridgeDevice.h"

#include <cstdio>
#include <cstring>

#include "common/TextFormat.h"
#include "device/BridgeLock.h"
#include "device/ConfigBlockBase.h"
#include "device/FirmwareVersion.h"
#include "device/ScsiCommands.h"
#include "device/ScsiResult.h"
#include "device/WriteRecorder.h"

namespace quillon {
namespace {

using Block = std::array<std::uint8_t, BridgeDevice::kConfigurationCapacity>;

Block Complement(const std::uint8_t* bytes, std::uint32_t n) {
    Block out{};
    for (std::uint32_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(~bytes[i]);
    return out;
}

std::uint32_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t n) {
    std::uint32_t at = 0;
    while (at < n && a[at] == b[at]) ++at;
    return at;
}

// The configuration read twice on one handle, the second time over the complement of the first:
// a byte the transfer did not deliver then differs between the two, also where the platform
// counts nothing short (Linux's SBP-2 driver reports no residual). `out` is written only when
// both reads arrived and agree.
bool ReadWholeConfiguration(ScsiTransport& transport, ScsiHandle handle, std::uint8_t* out, std::uint32_t n,
                            const std::string& path, DeviceFailure& failure) {
    Block first{}, second{};
    ScsiDiagnostics d;
    if (!ScsiReadBuffer(transport, handle, first.data(), n, kSelectorConfiguration, &d)) {
        failure = {DeviceFailure::Kind::Command, path, d, 0, {}};
        return false;
    }
    const Block fill = Complement(first.data(), n);
    if (!ScsiReadBufferOver(transport, handle, second.data(), n, kSelectorConfiguration, fill.data(), &d)) {
        failure = {DeviceFailure::Kind::Command, path, d, 0, {}};
        return false;
    }
    if (const std::uint32_t at = FirstDifference(first.data(), second.data(), n); at < n) {
        failure = {DeviceFailure::Kind::ReadsDisagree, path, {}, at, {}};
        return false;
    }
    if (n) std::memcpy(out, first.data(), n);
    return true;
}

}  // namespace

int ProbeBridge(ScsiTransport& transport, const std::string& path, InquiryData& inquiry,
                DeviceInfoBlock& info, OpenFailure* openFailure, std::string* nodeIdentity,
                std::string* unidentified) {
    ScopedScsiHandle handle(transport, path, openFailure);
    if (!handle.IsOpen()) return 0;
    if (nodeIdentity) *nodeIdentity = transport.HandleIdentity(handle.Get());
    return ProbeOpenedBridge(transport, handle.Get(), inquiry, info, unidentified);
}

int ProbeOpenedBridge(ScsiTransport& transport, ScsiHandle handle, InquiryData& inquiry,
                      DeviceInfoBlock& info, std::string* unidentified) {
    ScsiDiagnostics d;
    const bool answered =
        ScsiInquiry(transport, handle, inquiry.data(), &d) &&
        ScsiReadBuffer(transport, handle, info.data(), DeviceInfoBlock::kSize, kSelectorIdentification, &d);
    if (!answered) {
        if (unidentified && !DeviceRefused(d)) {
            const std::string how = DescribeCommandFailure(d);
            *unidentified = how.empty() ? "no answer" : how;
        }
        return 0;
    }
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
    FirmwareVersion =
        quillon::FirmwareVersion::FromRevision(&info.bytes[DeviceInfoBlock::kRevisionField]).Word();
}

int BridgeDevice::ReadConfiguration() {
    const std::uint32_t n = ConfigurationSize(Chip);
    LastFailure = {};
    ScopedScsiHandle handle(*Transport, Path);
    if (!handle.IsOpen()) {
        LastFailure = {DeviceFailure::Kind::CannotOpen, Path, {}, 0, Transport->OpenFailureDetail()};
        return 0;
    }
    if (!ReadWholeConfiguration(*Transport, handle.Get(), Configuration, n, Path, LastFailure)) {
        Flags &= static_cast<std::uint8_t>(~kFlagConfigValid);
        return 0;
    }
    Flags |= kFlagConfigValid;
    return 1;
}

int BridgeDevice::ConfirmIdentity(ScsiHandle handle) {
    DeviceInfoBlock info{};
    ScsiDiagnostics d;
    if (!ScsiReadBuffer(*Transport, handle, info.data(), DeviceInfoBlock::kSize, kSelectorIdentification,
                        &d)) {
        LastFailure = {DeviceFailure::Kind::NotIdentified, Path, d, 0, {}};
        return 0;
    }
    const bool sameChip = Chip != nullptr && FindChipType(info.ChipByte()) == Chip;
    // A platform that could not tell the node at scan time (or now) leaves the unique id to decide.
    const std::string node = Transport->HandleIdentity(handle);
    const bool sameNode = NodeIdentity.empty() || node.empty() || node == NodeIdentity;
    if (!sameChip || !HasUniqueId(info) || !sameNode) {
        LastFailure = {DeviceFailure::Kind::NotThisBridge, Path, {}, 0, {}};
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
    return WriteConfiguration(block, Configuration, "configuration");
}

int BridgeDevice::WriteConfiguration(const ConfigBlockBase& block, const std::uint8_t* basis,
                                     std::string_view operation, const LockWait& wait) {
    // The length comes from the chip, not from the block, so a short block can never make the
    // bridge take less than its whole configuration.
    const std::uint32_t n = ConfigurationSize(Chip);
    // Kept apart: `basis` may be this bridge's own Configuration, which the fresh read replaces.
    Block expected{};
    if (n) std::memcpy(expected.data(), basis, n);
    const bool basisTrusted = basis != Configuration || ConfigValid();
    LastFailure = {};
    const BridgeLock lock(Transport->BridgeLockFolder(), UniqueIdHex(UniqueIdBytes()), wait);
    if (!lock.Held()) {
        LastFailure = {DeviceFailure::Kind::Locked, Path, {}, 0, lock.Failure()};
        return 0;
    }
    // From here a failed write leaves the bridge without a trusted block until it is read again.
    Flags &= static_cast<std::uint8_t>(~kFlagConfigValid);
    ScopedScsiHandle handle(*Transport, Path);
    if (!handle.IsOpen()) {
        LastFailure = {DeviceFailure::Kind::CannotOpen, Path, {}, 0, Transport->OpenFailureDetail()};
        return 0;
    }
    // The path may lead elsewhere since the scan (disks renumbered, the bridge replaced).
    if (!ConfirmIdentity(handle.Get())) return 0;
    // What the bridge holds now, read whole under the lock: another program may have written
    // since the change was built, and its write must not be undone unseen.
    Block fresh{};
    if (!ReadWholeConfiguration(*Transport, handle.Get(), fresh.data(), n, Path, LastFailure)) return 0;
    if (n) std::memcpy(Configuration, fresh.data(), n);
    Flags |= kFlagConfigValid;
    if (const std::uint32_t at = FirstDifference(fresh.data(), expected.data(), n); at < n || !basisTrusted) {
        LastFailure = {DeviceFailure::Kind::Changed, Path, {}, at < n ? at : 0, {}};
        return 0;
    }
    // The record holds the block read a moment ago, the one this write replaces.
    if (const Status recorded = RecordBeforeWrite(*this, operation); !recorded) {
        LastFailure = {DeviceFailure::Kind::NotRecorded, Path, {}, 0, recorded.Error()};
        return 0;
    }
    Flags &= static_cast<std::uint8_t>(~kFlagConfigValid);
    ScsiDiagnostics d;
    if (!ScsiWriteBuffer(*Transport, handle.Get(), block.Data(), n, kSelectorConfiguration, &d)) {
        LastFailure = {DeviceFailure::Kind::Command, Path, d, 0, {}};
        return 0;
    }
    // Read back over the complement of what was written, so a short read-back cannot pass.
    const Block fill = Complement(block.Data(), n);
    if (!ScsiReadBufferOver(*Transport, handle.Get(), Configuration, n, kSelectorConfiguration, fill.data(),
                            &d)) {
        LastFailure = {DeviceFailure::Kind::Command, Path, d, 0, {}};
        return 0;
    }
    if (const std::uint32_t at = FirstDifference(block.Data(), Configuration, n); at < n) {
        LastFailure = {DeviceFailure::Kind::ReadbackDiffers, Path, {}, at, {}};
        return 0;
    }
    Flags |= kFlagConfigValid;
    return 1;
}

int BridgeDevice::WriteFirmware(const std::uint8_t* image, std::uint32_t length, ScsiDiagnostics* diagnostics,
                                const LockWait& wait) {
    ScsiDiagnostics d;
    int outcome = 0;
    LastFailure = {};
    const BridgeLock lock(Transport->BridgeLockFolder(), UniqueIdHex(UniqueIdBytes()), wait);
    if (!lock.Held()) {
        LastFailure = {DeviceFailure::Kind::Locked, Path, {}, 0, lock.Failure()};
        d.transportError = lock.Failure();
    } else {
        ScopedScsiHandle handle(*Transport, Path);
        if (!handle.IsOpen()) {
            const std::string detail = Transport->OpenFailureDetail();
            d.transportError = "cannot open " + Path + (detail.empty() ? "" : ": " + detail);
            LastFailure = {DeviceFailure::Kind::CannotOpen, Path, {}, 0, detail};
        } else if (ConfirmIdentity(handle.Get())) {
            // Judged by the command layer's rule: a bridge that refuses the image, or takes only
            // part of it, has not completed a download.
            outcome = ScsiWriteBuffer(*Transport, handle.Get(), image, length, kSelectorFirmware, &d);
            if (!outcome) {
                LastFailure = {DeviceFailure::Kind::Command, Path, d, 0, {}};
            } else {
                // Another device may have taken the path between the check and the transfer. A
                // bridge busy with its new image may not answer; only a clear other answer counts.
                DeviceInfoBlock after{};
                if (ScsiReadBuffer(*Transport, handle.Get(), after.data(), DeviceInfoBlock::kSize,
                                   kSelectorIdentification) &&
                    (FindChipType(after.ChipByte()) != Chip || !HasUniqueId(after))) {
                    LastFailure = {DeviceFailure::Kind::ElsewhereAfter, Path, {}, 0, {}};
                    outcome = 0;
                }
            }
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
    return quillon::FirmwareVersion::FromWord(FirmwareVersion).Text();
}

}  // namespace quillon
