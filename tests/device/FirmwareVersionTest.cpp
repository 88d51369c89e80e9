// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "device/FirmwareVersion.h"

namespace quillon {
namespace {

// A bridge's record holds the major number in the low byte; the text names the major first.
TEST(FirmwareVersion, WordTextAndParts) {
    const struct {
        std::uint16_t word;
        std::uint8_t major, minor;
        const char* text;
    } cases[] = {
        {0x0501, 0x01, 0x05, "1.05"}, {0x0A02, 0x02, 0x0A, "2.0A"},  {0x0F1A, 0x1A, 0x0F, "1A.0F"},
        {0x0000, 0x00, 0x00, "0.00"}, {0xFFFF, 0xFF, 0xFF, "FF.FF"}, {0x00FF, 0xFF, 0x00, "FF.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FirmwareVersion v = FirmwareVersion::FromWord(c.word);
        EXPECT_EQ(v.Major(), c.major);
        EXPECT_EQ(v.Minor(), c.minor);
        EXPECT_EQ(v.Text(), c.text);
        EXPECT_EQ(v, FirmwareVersion(c.major, c.minor));
        EXPECT_EQ(FirmwareVersion(c.major, c.minor).Word(), c.word);
    }
}

// The major number decides; the minor one only between equal majors.
TEST(FirmwareVersion, OrdersMajorFirst) {
    const struct {
        FirmwareVersion a, b;
        int order;  // of a against b
    } cases[] = {
        {{1, 0x05}, {1, 0x05}, 0}, {{1, 0x06}, {1, 0x05}, 1},  {{1, 0x05}, {1, 0x06}, -1},
        {{2, 0x00}, {1, 0xFF}, 1}, {{1, 0xFF}, {2, 0x00}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.Text() + " against " + c.b.Text());
        const auto order = c.a <=> c.b;
        EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.order);
    }
}

TEST(FirmwareVersion, FromRevisionCharacters) {
    const struct {
        const char* revision;
        const char* text;
    } cases[] = {
        {"1.05", "1.05"}, {"2.1a", "2.1A"},
        {"F.FF", "F.FF"}, {"1.0 ", "1.00"},  // a character that is no hex digit counts as 0
        {"V1.x", "0.00"},  // the major number is the first character, the minor the last two
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.revision);
        EXPECT_EQ(FirmwareVersion::FromRevision(bytes).Text(), c.text) << c.revision;
    }
}

}  // namespace
}  // namespace quillon
