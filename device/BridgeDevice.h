// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/FileLock.h"
#include "device/ChipType.h"
#include "device/DeviceFailure.h"
#include "device/DeviceInfoBlock.h"
#include "device/ScsiTransport.h"

namespace quillon {

class ConfigBlockBase;

// One recognised bridge, as found at one device path.
class BridgeDevice {
  public:
    static constexpr std::uint8_t kFlagIdentified = 0x01;
    static constexpr std::uint8_t kFlagRemovable = 0x02;
    static constexpr std::uint8_t kFlagConfigValid = 0x04;
    static constexpr std::size_t kDescriptionSize = 32;
    static constexpr std::size_t kConfigurationCapacity = 512;

    explicit BridgeDevice(ScsiTransport& transport) : Transport(&transport) {}

    // Fills the record from a successful probe's inquiry data and identification block.
    void Identify(const InquiryData& inquiry, const DeviceInfoBlock& info);

    // Reads the configuration block into Configuration, twice so that a short transfer nobody
    // counted shows; sets ConfigValid only when both reads arrived whole and agree.
    int ReadConfiguration();

    // 1 when the block's bytes 56-63 are this bridge's identity.
    int HasUniqueId(const DeviceInfoBlock& info) const;

    // Copies the configuration into `block`; 0 (block untouched) while ConfigValid is clear.
    int GetConfiguration(ConfigBlockBase& block) const;

    // A configuration write as one transaction, under the bridge's lock (BridgeLock) and on one
    // handle: ConfirmIdentity; the block read afresh, whole, and compared with `basis`, the block
    // the change was built on (a basis that is this bridge's own Configuration while ConfigValid
    // is clear counts as unknown) — when the bridge holds another, nothing is written (Changed)
    // and Configuration holds what the bridge holds now; then the record of that block
    // (RecordBeforeWrite, under `operation`), the WRITE BUFFER, the read-back and the compare.
    // 1 only when the bridge holds exactly `block`.
    int WriteConfiguration(const ConfigBlockBase& block, const std::uint8_t* basis,
                           std::string_view operation, const LockWait& wait = {});
    // The same, built on this bridge's Configuration, recorded as "configuration".
    int WriteConfiguration(const ConfigBlockBase& block);

    // Sends a firmware image in one WRITE BUFFER, under the bridge's lock, and closes the path
    // before returning; 1 on success, with the command's `diagnostics` and LastFailure filled
    // either way. Nothing is sent unless ConfirmIdentity holds on the same handle; when another
    // device answers at the path after the transfer, it is no success (ElsewhereAfter).
    int WriteFirmware(const std::uint8_t* image, std::uint32_t length, ScsiDiagnostics* diagnostics = nullptr,
                      const LockWait& wait = {});

    // Right before a write, on the handle the write will use: reads the identification block again
    // and checks the chip byte, the unique id and (where the platform tells) the node recorded at
    // scan time. 1 when it is still this bridge; else 0 with LastFailure saying why.
    int ConfirmIdentity(ScsiHandle handle);

    bool ConfigValid() const { return (Flags & kFlagConfigValid) != 0; }

    // The tree label: the 28 identification characters, ending at the first zero byte.
    std::string DescriptionText() const;

    // The identity bytes in the order the bridge reported them.
    std::array<std::uint8_t, 8> UniqueIdBytes() const;

    // "%01X.%02X" (quillon::FirmwareVersion::Text).
    std::string FirmwareVersionText() const;

    std::uint8_t Flags = 0;
    std::uint8_t DeviceType = 0;
    const ChipType* Chip = nullptr;
    std::string Path;
    std::uint16_t FirmwareVersion = 0;  // read through quillon::FirmwareVersion::FromWord
    std::uint32_t UniqueId[2] = {0, 0};
    char Description[kDescriptionSize] = {};
    std::uint8_t Configuration[kConfigurationCapacity] = {};
    ScsiTransport* Transport;
    std::string
        NodeIdentity;  // what the path led to when the bridge was found (ScsiTransport::HandleIdentity)
    DeviceFailure LastFailure;  // why the last read or write failed; kind None after a success
};

// 1 when `path` answers INQUIRY and a 64-byte identification read whose chip byte names a
// supported chip. The caller clears both buffers first.
// `nodeIdentity`, when given, receives what the opened path led to. `unidentified`, when given,
// receives why a command failed other than by the device's refusal (time-outs, transport
// errors, conditions that would not clear, short transfers): such a path may be a bridge that
// is missing from the list, and the user must hear of it.
int ProbeBridge(ScsiTransport& transport, const std::string& path, InquiryData& inquiry,
                DeviceInfoBlock& info, OpenFailure* openFailure = nullptr,
                std::string* nodeIdentity = nullptr, std::string* unidentified = nullptr);

// The same two commands on a path the caller has opened (and closes).
int ProbeOpenedBridge(ScsiTransport& transport, ScsiHandle handle, InquiryData& inquiry,
                      DeviceInfoBlock& info, std::string* unidentified = nullptr);

}  // namespace quillon
