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
// CHECK CONDITION whose sense is RECOVERED ERROR, or NO SENSE without an additional sense code),
// and every byte asked for moved, as far as the platform says.
CommandVerdict JudgeCommand(int platformResult, const ScsiRequest& request);

// UNIT ATTENTION is sent again once, BUSY up to this many times, before the command fails.
inline constexpr int kUnitAttentionRetries = 1;
inline constexpr int kBusyRetries = 3;

// Sends `request` under the rule, retrying as above; 1 only when it succeeded. The request's
// diagnostics are those of the last send, with the number of sends.
int ExecuteCommand(ScsiTransport& transport, ScsiHandle handle, ScsiRequest& request);

// Why a command failed, in one line for people ("timed out", "CHECK CONDITION: Unit Attention, ...",
// "only 100 of 512 bytes moved"); empty when nothing is known.
std::string DescribeCommandFailure(const ScsiDiagnostics& diagnostics);

}  // namespace quillon
