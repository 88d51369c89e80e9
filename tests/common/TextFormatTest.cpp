// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "common/TextFormat.h"

namespace quillon {
namespace {

// The width is a minimum, never a limit: 0xab0 at 6 digits is padded to 000AB0, while 0x1234 at 2
// digits keeps all four.
TEST(TextFormat, HexIsUpperCaseAndAtLeastTheWidth) {
    const struct {
        std::uint32_t value;
        int digits;
        const char* text;
    } cases[] = {
        {0x0, 2, "00"},
        {0xab, 2, "AB"},
        {0xab0, 6, "000AB0"},
        {0x1234, 2, "1234"},
        {0xFFFFFFFF, 8, "FFFFFFFF"},
        {0x7, 1, "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(c.value, c.digits), c.text) << c.text;
}

TEST(TextFormat, HexBytesSeparatesOnlyBetweenBytes) {
    const std::uint8_t bytes[] = {0x12, 0x00, 0xAB};
    EXPECT_EQ(HexBytes(bytes, 3), "1200AB");
    EXPECT_EQ(HexBytes(bytes, 3, " "), "12 00 AB");
    EXPECT_EQ(HexBytes(bytes, 0, " "), "");
    EXPECT_EQ(UniqueIdHex({0x00, 0x0A, 0xB0, 0x00, 0x9A, 0xBC, 0xDE, 0xF0}), "000AB0009ABCDEF0");
}

// Case is ASCII only: a bridge's 8-bit texts keep every other byte as it is.
TEST(TextFormat, CaseTouchesAsciiLettersOnly) {
    // In Latin-1, 0xE9 and 0xC9 are the two cases of one letter, so a conversion that followed
    // such a locale would change them here and make them equal below.
    EXPECT_EQ(Upper("abc-XYZ 09\xE9"), "ABC-XYZ 09\xE9");
    EXPECT_EQ(Lower("ABC-xyz 09\xC9"), "abc-xyz 09\xC9");
    EXPECT_EQ(Capitalized("the record"), "The record");
    EXPECT_EQ(Capitalized(""), "");
    EXPECT_TRUE(EqualNoCase("Hardware Control", "hardware CONTROL"));
    EXPECT_FALSE(EqualNoCase("\xE9", "\xC9"));
    EXPECT_FALSE(EqualNoCase("abc", "abcd"));
}

TEST(TextFormat, AUniqueIdTextIsSixteenHexDigits) {
    EXPECT_TRUE(IsUniqueIdText("000AB00012345678"));
    EXPECT_TRUE(IsUniqueIdText("000ab0001234567f"));
    // The texts are empty, one digit short, one digit long, and two of the right length with a
    // character that is not a hex digit: the G, and the x of a 0x prefix.
    for (const char* bad :
         {"", "000AB0001234567", "000AB000123456789", "000AB0001234567G", "0x0AB00012345678"})
        EXPECT_FALSE(IsUniqueIdText(bad)) << bad;
}

TEST(TextFormat, QuotedAndVersion) {
    EXPECT_EQ(Quoted("MERA-6220"), "\"MERA-6220\"");
    EXPECT_EQ(Quoted(""), "\"\"");
    // Both parts are hexadecimal, and the second is padded to two digits: 0x05 gives 05.
    EXPECT_EQ(VersionText(0x1, 0x05), "1.05");
    EXPECT_EQ(VersionText(0x1A, 0x0F), "1A.0F");
}

}  // namespace
}  // namespace quillon
