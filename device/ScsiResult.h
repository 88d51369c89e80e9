// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "device/ScsiTransport.h"

namespace quillon {

// How the command layer judges one send of a command.
enum class CommandVerdict {
    Succeeded,      // the platform call succeeded, the status is acceptable and every byte moved
    Failed,         // anything else that a retry would not change
    UnitAttention,  // CHECK CONDITION, UNIT ATTENTION: the device reports a reset or change once
    Busy,           // BUSY: the device may take the command a moment later
};

// The one result rule for every command: the platform call succeeded, the status is GOOD (or
// CHECK CONDITION whose sense is RECOVERED ERROR, or NO SENSE with ASC and ASCQ both zero),
// and every byte asked for moved, as far as the platform says.
CommandVerdict JudgeCommand(int platformResult, const ScsiRequest& request);

// UNIT ATTENTION is sent again for each distinct condition the device reports (a bus reset queues
// several: power on or reset, then "reported LUNs data has changed"), up to this many times; the
// same condition twice ends it. BUSY is sent again up to kBusyRetries times.
inline constexpr int kUnitAttentionRetries = 4;
inline constexpr int kBusyRetries = 3;

// Sends `request` under the rule, retrying as above; 1 only when it succeeded. The request's
// diagnostics are those of the last send, with the number of sends.
int ExecuteCommand(ScsiTransport& transport, ScsiHandle handle, ScsiRequest& request);

// True when a failed command was refused by the device itself, with a clear answer (a status
// other than GOOD or BUSY, and no UNIT ATTENTION): a device that is no bridge says so this way.
// False for time-outs, transport errors, conditions that would not clear and short transfers.
bool DeviceRefused(const ScsiDiagnostics& diagnostics);

// Why a command failed, in one line for people ("timed out", "CHECK CONDITION: Unit Attention, ...",
// "only 100 of 512 bytes moved"); empty when nothing is known.
std::string DescribeCommandFailure(const ScsiDiagnostics& diagnostics);

}  // namespace quillon
