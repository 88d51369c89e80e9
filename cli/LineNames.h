// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

namespace quillon::cli {

// What a command line can name, so that the parser is given only the commands and options the
// line can choose: building every command's options was most of what the tool cost to start
// (`list` with nothing attached). A line that asks for help, or names no command, can name
// every command and option.
class LineNames {
  public:
    LineNames(int argc, const char* const* argv);

    // Whether every word of a command's name ("config save") is among the arguments.
    bool NamesCommand(std::string_view name) const;
    // Whether an argument may be one of an option's names ("-v,--verbose"): "--verbose",
    // "--verbose=...", or "-v" alone or among other short flags ("-yv").
    bool MayName(std::string_view optionNames) const;
    // Whether the line can name everything (help, or no command).
    bool All() const { return all_; }

  private:
    bool Has(std::string_view word) const;

    std::vector<std::string_view> args_;
    bool all_ = false;
};

}  // namespace quillon::cli
