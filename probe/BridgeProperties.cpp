// SPDX-License-Identifier: MIT
#include "probe/BridgeProperties.h"

#include "device/BridgeDevice.h"
#include "device/ChipType.h"

namespace quillon::probe {

// Probes the opened unit and looks up its chip byte with FindChipType; a failed probe and an
// unknown byte both give an empty string.
std::string BridgeProperties(ScsiTransport& transport, ScsiHandle handle) {
    InquiryData inquiry{};
    DeviceInfoBlock info{};
    if (!ProbeOpenedBridge(transport, handle, inquiry, info)) return {};
    const ChipType* chip = FindChipType(info.ChipByte());
    if (!chip) return {};
    return std::string("QUILLON_BRIDGE=1\nQUILLON_CHIP=") + chip->Name + '\n';
}

}  // namespace quillon::probe
