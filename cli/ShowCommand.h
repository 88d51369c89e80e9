#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliContext.h"
#include "cli/Command.h"

namespace quillon::cli {

// `show DEVICE [--json] [--hex]`: every field of a bridge's configuration block, decoded.
Command RegisterShowCommand(CLI::App& app, CliContext& ctx);

}  // namespace quillon::cli
