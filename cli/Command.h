// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <functional>

namespace quillon::cli {

// A subcommand and what runs when it was chosen; it runs after all options are parsed.
struct Command {
    CLI::App* app;
    std::function<int()> run;
};

}  // namespace quillon::cli
