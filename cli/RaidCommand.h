// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "cli/Command.h"

namespace quillon::cli {

// `raid DEVICE [--type none|span] [--drives N] [--order SLOT,...] [--stripe BYTES]`: the RAID
// Config dialog's choices and checks, then "Apply Changes".
Command RegisterRaidCommand(CLI::App& app, CliContext& ctx);

}  // namespace quillon::cli
