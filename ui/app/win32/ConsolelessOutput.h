// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <sstream>

#include "common/UserPrompt.h"

namespace quillon::ui {

// What the program writes to std::cout and std::cerr while this lives, kept instead of lost: a
// Windows program started without a console (from the Start menu, Explorer) has nowhere to write
// its answer to --help or a bad option, so that answer is shown in a message box instead.
class ConsolelessOutput {
  public:
    ConsolelessOutput();
    ~ConsolelessOutput();
    ConsolelessOutput(const ConsolelessOutput&) = delete;
    ConsolelessOutput& operator=(const ConsolelessOutput&) = delete;

    // Shows what was written, if anything, as the start-up's answer: with the error icon when the
    // program ends with a failure status, else with the information icon.
    void Show(UserPrompt& prompt, int exitCode) const;

  private:
    std::ostringstream kept_;
    std::streambuf* out_;
    std::streambuf* err_;
};

}  // namespace quillon::ui
