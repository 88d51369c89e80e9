// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "device/ScsiTransport.h"

namespace quillon::probe {

// What udev is told about the unit behind an opened node: "QUILLON_BRIDGE=1" and
// "QUILLON_CHIP=<name>", a line each, when it answers INQUIRY and the 64-byte identification read
// with the chip byte of a supported bridge; else nothing. Sends those two commands and no other,
// so a unit that is no bridge sees only what every scan sends it.
std::string BridgeProperties(ScsiTransport& transport, ScsiHandle handle);

}  // namespace quillon::probe
