// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "device/ScsiTransport.h"

namespace quillon {

// Why the last operation on a bridge failed, as far as the core knows; the front ends show it
// below the system's own failure message.
struct DeviceFailure {
    enum class Kind {
        None,
        CannotOpen,       // the path could not be opened
        NotIdentified,    // the identification read before a write failed; nothing was sent
        NotThisBridge,    // another device (or none) answers at the path now; nothing was sent
        Command,          // a command failed: diagnostics say how
        ReadbackDiffers,  // the block read back is not the block written
        Changed,          // the bridge holds another block than the one the change was built on
        ReadsDisagree,    // two reads of the block differed: a short transfer nobody counted
        NotRecorded,      // the block to be replaced could not be kept; nothing was sent (detail)
        Locked,           // the bridge's write lock could not be taken; nothing was sent (detail)
        ElsewhereAfter,   // after the transfer another device answers at the path
        Internal,         // the program failed during the operation (detail); its outcome is unknown
    };
    Kind kind = Kind::None;
    std::string path;
    ScsiDiagnostics diagnostics;  // of the failed command
    std::uint32_t differsAt = 0;  // the first byte that differed, for ReadbackDiffers and the like
    std::string detail;           // why, for NotRecorded, Locked and Internal; CannotOpen's, if known
};

// One line (or two) for people; empty for Kind::None.
std::string DescribeDeviceFailure(const DeviceFailure& failure);

}  // namespace quillon
