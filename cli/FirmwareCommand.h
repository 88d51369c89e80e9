// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"

namespace quillon::cli {

// `firmware DEVICE FILE [--yes]`: checks a firmware image, asks, and sends it to the bridge;
// `firmware --check FILE [DEVICE]` only checks. The check is of the arguments' combination.
int CheckFirmwareArguments(CommandInvocation& invocation);
int RunFirmware(CommandInvocation& invocation);

// `power-cycle DEVICE` (simulated bridges only): switches a bridge off and on again, so a
// downloaded image takes effect and an unplugged bridge is back.
int RunPowerCycle(CommandInvocation& invocation);

}  // namespace quillon::cli
