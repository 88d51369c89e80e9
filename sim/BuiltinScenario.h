// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "sim/SimulatedBridge.h"

namespace quillon::sim {

// The bridges `--simulate` serves when no scenario folder is named: a MERA-6220 disk bridge that
// also answers at a CD-ROM path, a MERA-5120 CD/DVD bridge and a MERA-5110 tape bridge.
std::vector<SimulatedBridge> BuiltinBridges();

// A plausible configuration block for a simulated bridge (checksum included).
std::array<std::uint8_t, 512> SampleConfiguration(std::uint32_t vendorId, std::uint32_t modelId,
                                                  std::uint8_t productLow, std::uint8_t startWait);

}  // namespace quillon::sim
