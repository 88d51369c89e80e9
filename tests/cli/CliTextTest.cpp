// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "cli/CliText.h"

namespace quillon::cli {
namespace {

// What reaches a terminal: no control character raw, C0 or C1, as a single byte or in UTF-8;
// letters beyond ASCII as the bridge or the file name holds them.
TEST(Printable, EscapesEveryControlCharacterAndNothingElse) {
    const struct {
        const char* what;
        std::string text, shown;
    } cases[] = {
        {"ESC starting a colour", "\x1B[31mred", "\\x1B[31mred"},
        {"DEL", "a\x7F", "a\\x7F"},
        {"C1 CSI as a byte",
         "a\x9B"
         "31m",
         "a\\x9B31m"},
        {"C1 NEL and the range's ends", "\x80\x85\x9F", "\\x80\\x85\\x9F"},
        {"C1 CSI in UTF-8",
         "a\xC2\x9B"
         "31m",
         "a\\xC2\\x9B31m"},
        {"Latin-1 letters", "caf\xE9 \xA0\xFF", "caf\xE9 \xA0\xFF"},
        {"UTF-8 letters", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"UTF-8 with a continuation byte in 80h-9Fh", "\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
        {"a four-byte sequence", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"an overlong form is bytes", "\xC0\x9B", "\xC0\\x9B"},
        {"a sequence cut short", "\xE2\x82", "\xE2\\x82"},
        {"plain text", "Tevano  FireDrive", "Tevano  FireDrive"},
    };
    for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace quillon::cli
