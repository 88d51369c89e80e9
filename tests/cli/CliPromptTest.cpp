// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliPrompt.h"

namespace quillon::cli {
namespace {

TEST(CliPrompt, MessagesGoToOutOrErrByIconErrorsNamedAndEndWithOneLineBreak) {
    std::istringstream in;
    std::ostringstream out, err;
    CliPrompt prompt(in, out, err, false);
    prompt.Message("Device configuration updated successfully!", MessageIcon::Information);
    prompt.Message("plain", MessageIcon::None);
    EXPECT_FALSE(prompt.ErrorShown());
    prompt.Message("Configuration file parsing error:\n\nbad line\n", MessageIcon::Error);
    EXPECT_EQ(out.str(), "Device configuration updated successfully!\nplain\n");
    // An error is the tool's message: its name before the first line, the lines below its own.
    EXPECT_EQ(err.str(), "quillon-cli: Configuration file parsing error:\n\nbad line\n");
    EXPECT_TRUE(prompt.ErrorShown());
}

// A core text may hold a bridge's bytes or a file name: what would move the cursor or start an
// escape sequence (C0, DEL, C1 as a byte or in UTF-8) is escaped, the lines stay lines.
TEST(CliPrompt, ControlCharactersInATextAreEscapedLineByLine) {
    std::istringstream in;
    std::ostringstream out, err;
    CliPrompt prompt(in, out, err, false);
    prompt.Message("x\x1B[2J.upd: is a folder\nbelow \x9B\xC2\x9B \xC3\xA9", MessageIcon::Error);
    EXPECT_EQ(err.str(), "quillon-cli: x\\x1B[2J.upd: is a folder\nbelow \\x9B\\xC2\\x9B \xC3\xA9\n");
    EXPECT_FALSE(prompt.Confirm("Write to \x07?\n"));
    EXPECT_EQ(err.str().substr(err.str().find("Write")),
              "Write to \\x07?\nquillon-cli: no terminal to answer on; taken as no\n");
}

TEST(CliPrompt, ConfirmAnswers) {
    // Blanks, case and a trailing \r don't matter, so "  YES \r\n" is a yes, while an empty line
    // or end of input is a no. Without a terminal even a waiting "y" is a no, unless assumeYes is
    // set, which needs no input.
    const struct {
        const char* what;
        bool interactive;
        bool assumeYes;
        const char* input;
        bool answer;
    } cases[] = {
        {"y on a terminal", true, false, "y\n", true},
        {"YES with blanks", true, false, "  YES \r\n", true},
        {"n", true, false, "n\n", false},
        {"just Enter", true, false, "\n", false},
        {"anything else", true, false, "sure\n", false},
        {"end of input", true, false, "", false},
        {"no terminal", false, false, "y\n", false},
        {"yes in advance", false, true, "", true},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out, err;
        CliPrompt prompt(in, out, err, c.interactive, c.assumeYes);
        EXPECT_EQ(prompt.Confirm("Proceed?"), c.answer) << c.what;
        // Both streams are joined because the question may appear on either, but it must appear
        // even when the answer was given in advance.
        EXPECT_NE((out.str() + err.str()).find("Proceed?"), std::string::npos) << c.what;
    }
}

TEST(CliPrompt, TerminalQuestionShowsTheChoices) {
    std::istringstream in("y\n");
    std::ostringstream out, err;
    CliPrompt prompt(in, out, err, true);
    prompt.Confirm("Proceed?");
    EXPECT_EQ(out.str(), "Proceed? [y/N] ");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace quillon::cli
