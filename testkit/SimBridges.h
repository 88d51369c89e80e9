// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "common/BlockChecksum.h"
#include "device/BridgeDevice.h"
#include "sim/BuiltinScenario.h"
#include "sim/SimulatedBridge.h"

namespace quillon::test {

// A MERA-6220 disk bridge at the given paths with identity `id` (last byte of the unique id).
inline sim::SimulatedBridge MakeBridge(const std::string& name, std::vector<std::string> paths,
                                       std::uint8_t id, std::uint8_t chip = 0x06, std::uint8_t type = 0x00) {
    sim::SimulatedBridge b;
    b.name = name;
    b.paths = std::move(paths);
    b.chipByte = chip;
    b.deviceType = type;
    b.vendor = "Tevano";
    b.product = "Bridge " + name;
    b.revision = "1.05";
    b.uniqueId = {0x00, 0x0A, 0xB0, 0x00, 0x00, 0x00, 0x00, id};
    b.configuration = sim::SampleConfiguration(0x000AB0, 0x006220, chip, 5);
    return b;
}

// The block's checksum made right again after a test changed its bytes, as a bridge keeps it.
inline void RenewChecksum(std::array<std::uint8_t, 512>& block) {
    block[511] = BlockChecksum(block.data(), block.size());
}

inline std::string Disk(int n) {
    return "\\\\.\\PhysicalDrive" + std::to_string(n);
}
inline std::string CdRom(int n) {
    return "\\\\.\\CdRom" + std::to_string(n);
}
inline std::string Tape(int n) {
    return "\\\\.\\Tape" + std::to_string(n);
}

// Fills `device` as a scan of `bridge` at `path` would, so writes find the identity they check.
inline void IdentifyAs(BridgeDevice& device, const sim::SimulatedBridge& bridge, const std::string& path) {
    InquiryData inquiry{};
    const auto i = bridge.InquiryData();
    std::copy(i.begin(), i.end(), inquiry.begin());
    DeviceInfoBlock info;
    const auto b = bridge.IdentificationBlock();
    std::copy(b.begin(), b.end(), info.bytes.begin());
    device.Path = path;
    device.Identify(inquiry, info);
}

}  // namespace quillon::test
