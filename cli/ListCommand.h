// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "cli/Command.h"

namespace quillon::cli {

// `list [--json]`: the bridges discovery finds, in scan order.
Command RegisterListCommand(CLI::App& app, CliContext& ctx);

}  // namespace quillon::cli
