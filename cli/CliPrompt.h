// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>

#include "cli/CliContext.h"
#include "common/UserPrompt.h"

namespace quillon::cli {

// The core's messages on a terminal: successes and plain notes on stdout, errors on stderr
// after the tool's name ("quillon-cli: Couldn't find firmware file !"), each text as the core
// words it. Questions are asked as y/N on a terminal; without one nobody can answer, so the
// answer is no unless the caller said yes in advance.
class CliPrompt final : public UserPrompt {
  public:
    // Asks on `out`.
    CliPrompt(std::istream& in, std::ostream& out, std::ostream& err, bool interactive,
              bool assumeYes = false);
    // Interactive when stdin is a terminal. Asks on stdout, or on stderr when only stderr is a
    // terminal (stdout sent to a file or a pipe), where the user sees the question.
    explicit CliPrompt(CliContext& ctx, bool assumeYes = false);

    void Message(const std::string& text, MessageIcon icon) override;
    bool Confirm(const std::string& text) override;

    // Whether an error message has been shown, so a command can pick its exit status.
    bool ErrorShown() const { return errorShown_; }

  private:
    CliPrompt(std::istream& in, std::ostream& out, std::ostream& err, std::ostream& ask, bool interactive,
              bool assumeYes);

    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    std::ostream& ask_;  // where an interactive question goes
    bool interactive_;
    bool assumeYes_;
    bool errorShown_ = false;
};

}  // namespace quillon::cli
