// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "cli/Command.h"

namespace quillon::cli {

// `set DEVICE wait-time=N`: changes the value the Advanced Options dialog lets the user change,
// then applies the configuration as "Apply Changes" does.
Command RegisterSetCommand(CLI::App& app, CliContext& ctx);

}  // namespace quillon::cli
