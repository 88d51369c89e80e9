// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "common/ParseHex.h"

namespace quillon {
namespace {

// Runs ParseHex over accepted and refused texts and checks both its result and its output
// argument. An empty text counts as 0, while a prefix, sign, blank or other letter refuses the
// whole text.
TEST(ParseHex, Cases) {
    const struct {
        const char* text;
        int ok;
        std::uint32_t value;
    } cases[] = {
        {"00A0B0", 1, 0x00A0B0},
        {"abcdef", 1, 0xABCDEF},
        {"AbCdEf", 1, 0xABCDEF},
        {"", 1, 0},
        {"0", 1, 0},
        {"FFFFFFFF", 1, 0xFFFFFFFF},
        {"1FFFFFFFF", 1, 0xFFFFFFFF},  // modulo 2^32
        {"0x12", 0, 0},
        {"12 34", 0, 0},
        {" 1", 0, 0},
        {"-1", 0, 0},
        {"+1", 0, 0},
        {"G", 0, 0},
        {"12g", 0, 0},
    };
    for (const auto& c : cases) {
        // No accepted case expects this value, so an output that was never written cannot pass for
        // a result.
        std::uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(ParseHex(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 0xDEADBEEF) << c.text << ": a failure leaves the value untouched";
    }
}

}  // namespace
}  // namespace quillon
