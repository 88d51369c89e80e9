// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "cli/CommandTable.h"

namespace quillon::cli {

// The command table as people and shells read it. Everything here is written from the table,
// so --help, the usage, the man page and the completions name the same commands and options.

// "show DEVICE [--json] [--hex]": a command's words, arguments and options.
std::string Synopsis(const Command& command);

// What quillon-cli alone prints on stderr.
std::string ShortUsage();

// The man page's GLOBAL OPTIONS and COMMANDS sections' bodies, in roff.
std::string ManGlobalOptions();
std::string ManCommands();

// The table part of the bash completion (associative arrays the script's logic reads), and the
// whole zsh and fish completions.
std::string BashCompletionTable();
std::string ZshCompletion();
std::string FishCompletion();

}  // namespace quillon::cli
