// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>

#include "common/NumberText.h"

namespace quillon {
namespace {

// Two tables of texts and expected 32-bit values check two ways to read an integer.
// ReadLeadingDecimal takes the number at the front and gives 0 if there is none, so "3 seconds" is
// 3. ReadDialogInteger judges the whole text and gives no value if anything but blanks, one sign
// and digits is in it, so "3x" is refused. Both hold a number that is too large or too small at
// kMax or kMin.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(ReadLeadingDecimal, ReadsLikeStrtolAndHoldsAtThe32BitLimits) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"35", 35},
        {"  \t7", 7},
        {"+12", 12},
        {"-1", -1},
        {"3 seconds", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-3", 0},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"4294967298", kMax},  // never wraps round to 2
        {"-2147483648", kMin},
        {"-99999999999999999999", kMin},
    };
    // The quotes in the failure message make blank and empty texts visible.
    for (const auto& c : cases) EXPECT_EQ(ReadLeadingDecimal(c.text), c.value) << '"' << c.text << '"';
}

// The rule of the dialogs' integer fields, which the CLI follows.
TEST(ReadDialogInteger, AcceptsBlanksAndOneSignAroundDigitsOnly) {
    // The optional keeps a real zero apart from a refusal: " -0 " gives 0, while "-" gives no
    // value.
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"35", 35},
        {" 35 ", 35},
        {"  12", 12},
        {"12  ", 12},
        {"\t 35 \t", 35},
        {"-4", -4},
        {"+4", 4},
        {" -0 ", 0},
        {"0002", 2},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"2147483648", kMax},  // held at the limit, so a range check names the range
        {"99999999999", kMax},
        {"-2147483649", kMin},
        {"-99999999999", kMin},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"3x", std::nullopt},
        {"x3", std::nullopt},
        {"3 4", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"\n5", std::nullopt},  // only spaces and tabs count as blanks
        {"5\r", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadDialogInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadDialogInteger, RangeMessage) {
    // The bounds appear in the message in the order they are passed, lower one first.
    EXPECT_EQ(EnterAnIntegerBetween(2, 35), "Please enter an integer between 2 and 35.");
}

}  // namespace
}  // namespace quillon
