// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>

namespace quillon::cli {

// Whether the command parsed in `app` only reads bridges (list, show, history, config save, a
// firmware --check and every --dry-run): such a command opens a scenario folder without its lock
// and may use one it cannot write.
bool CommandOnlyReads(const CLI::App& app);

}  // namespace quillon::cli
