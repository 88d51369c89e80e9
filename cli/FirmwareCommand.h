// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "cli/Command.h"

namespace quillon::cli {

// `firmware DEVICE FILE [--yes]`: checks a firmware image, asks, and sends it to the bridge.
Command RegisterFirmwareCommand(CLI::App& app, CliContext& ctx);

// `power-cycle DEVICE` (simulated bridges only): switches a bridge off and on again, so a
// downloaded image takes effect and an unplugged bridge is back.
Command RegisterPowerCycleCommand(CLI::App& app, CliContext& ctx);

}  // namespace quillon::cli
