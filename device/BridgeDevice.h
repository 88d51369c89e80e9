#pragma once

#include <array>
#include <cstdint>
#include <string>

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

    // Reads the configuration block into Configuration; sets ConfigValid on success.
    int ReadConfiguration();

    // 1 when the block's bytes 56-63 are this bridge's identity.
    int HasUniqueId(const DeviceInfoBlock& info) const;

    // Copies the configuration into `block`; 0 (block untouched) while ConfigValid is clear.
    int GetConfiguration(ConfigBlockBase& block) const;

    // Writes `block`, reads it back and compares; 1 only when the bridge holds exactly the block.
    // Like every write, first makes sure the path still leads to this bridge (ConfirmIdentity).
    int WriteConfiguration(const ConfigBlockBase& block);

    // Sends a firmware image in one WRITE BUFFER and closes the path before returning; 1 on
    // success, with the command's `diagnostics` and LastFailure filled either way. Nothing is sent
    // unless ConfirmIdentity holds on the same handle.
    int WriteFirmware(const std::uint8_t* image, std::uint32_t length,
                      ScsiDiagnostics* diagnostics = nullptr);

    // Right before a write, on the handle the write will use: reads the identification block again
    // and checks the chip byte, the unique id and (where the platform tells) the node recorded at
    // scan time. 1 when it is still this bridge; else 0 with LastFailure saying why.
    int ConfirmIdentity(ScsiHandle handle);

    bool ConfigValid() const { return (Flags & kFlagConfigValid) != 0; }

    // The tree label: the 28 identification characters, ending at the first zero byte.
    std::string DescriptionText() const;

    // The identity bytes in the order the bridge reported them.
    std::array<std::uint8_t, 8> UniqueIdBytes() const;

    // "%01X.%02X": major (low byte) then minor (high byte).
    std::string FirmwareVersionText() const;

    std::uint8_t Flags = 0;
    std::uint8_t DeviceType = 0;
    const ChipType* Chip = nullptr;
    std::string Path;
    std::uint16_t FirmwareVersion = 0;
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
// `nodeIdentity`, when given, receives what the opened path led to.
int ProbeBridge(ScsiTransport& transport, const std::string& path, InquiryData& inquiry,
                DeviceInfoBlock& info, OpenFailure* openFailure = nullptr,
                std::string* nodeIdentity = nullptr);

// The same two commands on a path the caller has opened (and closes).
int ProbeOpenedBridge(ScsiTransport& transport, ScsiHandle handle, InquiryData& inquiry,
                      DeviceInfoBlock& info);

}  // namespace quillon
