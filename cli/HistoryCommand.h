// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "cli/Command.h"

namespace quillon::cli {

// `history DEVICE [--json]`: the blocks writes to the bridge replaced, newest first.
Command RegisterHistoryCommand(CLI::App& app, CliContext& ctx);

// `restore DEVICE [ENTRY] [--dry-run] [--yes]`: writes a recorded block back.
Command RegisterRestoreCommand(CLI::App& app, CliContext& ctx);

}  // namespace quillon::cli
