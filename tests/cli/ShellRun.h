// SPDX-License-Identifier: MIT
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"

namespace quillon::test {

struct ShellRunResult {
    int code;
    std::string out, err;
};

// quillon-cli as a shell runs it with these words: no transport handed in, so --simulate decides.
inline ShellRunResult RunAsShell(const std::vector<std::string>& words) {
    std::vector<const char*> args{"quillon-cli"};
    for (const auto& w : words) args.push_back(w.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    const int code = cli::RunCli(static_cast<int>(args.size()), args.data(), in, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace quillon::test
