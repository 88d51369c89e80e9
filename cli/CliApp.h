// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>

#include "cli/CliContext.h"

namespace quillon::cli {

// Runs quillon-cli over the given streams; returns the exit status. `configure` lets tests hand
// in a transport or other settings before the command runs.
int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
           const std::function<void(CliContext&)>& configure = {});

}  // namespace quillon::cli
