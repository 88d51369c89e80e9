// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "config/TransferModes.h"

namespace quillon {
namespace {

constexpr std::optional<int> kAbsent = std::nullopt;

// Bits 0-4 hold PIO 0-4, bits 5-7 hold DMA 0-2 and bits 8-14 hold UDMA 0-6. So 0x4080 has bit 7,
// DMA 2, and bit 14, UDMA 6, while its empty PIO group decodes to no value.
TEST(TransferModes, DecodeTakesTheHighestBitOfEachGroup) {
    const struct {
        std::uint32_t mask;
        TransferModes modes;
    } cases[] = {
        {0x00000007, {2, kAbsent, kAbsent}},
        {0x00000100, {kAbsent, kAbsent, 0}},
        {0x00000014, {4, kAbsent, kAbsent}},  // a gap below the highest bit does not matter
        {0x00003FFF, {4, 2, 5}},
        {0x00000000, {kAbsent, kAbsent, kAbsent}},
        {0xFFFF8000, {kAbsent, kAbsent, kAbsent}},  // bits 15-31 stand for no mode
        {0x00000020, {kAbsent, 0, kAbsent}},
        {0x00004080, {kAbsent, 2, 6}},
    };
    for (const auto& c : cases) {
        const TransferModes got = DecodeTransferModes(c.mask);
        EXPECT_EQ(got, c.modes) << std::hex << c.mask;
    }
}

// A mode sets its own bit and those of the lower modes in its group: {2, 1, 6} gives 0x07 + 0x60 +
// 0x7F00 = 0x7F67. Groups are judged separately, so in {4, 3, 6} the invalid DMA 3 is dropped and
// the other two remain.
TEST(TransferModes, EncodeSetsCumulativeBits) {
    const struct {
        TransferModes modes;
        std::uint32_t mask;
    } cases[] = {
        {{2, 1, 6}, 0x00007F67},
        {{4, 2, 5}, 0x00003FFF},
        {{0, kAbsent, kAbsent}, 0x00000001},
        {{kAbsent, 0, kAbsent}, 0x00000020},
        {{kAbsent, kAbsent, 0}, 0x00000100},
        {{kAbsent, kAbsent, kAbsent}, 0x00000000},
        {{5, 3, 7}, 0x00000000},  // out of range adds nothing
        {{-1, -1, -1}, 0x00000000},
        {{4, 3, 6}, 0x00007F1F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeTransferModes(c.modes), c.mask) << std::hex << c.mask;
    }
}

// Here -1 means that the mode stays absent, which makes 6 * 4 * 8 = 192 combinations.
TEST(TransferModes, EveryModeRoundTrips) {
    for (int p = -1; p <= 4; ++p)
        for (int d = -1; d <= 2; ++d)
            for (int u = -1; u <= 6; ++u) {
                TransferModes m;
                if (p >= 0) m.PIO = p;
                if (d >= 0) m.DMA = d;
                if (u >= 0) m.UDMA = u;
                ASSERT_EQ(DecodeTransferModes(EncodeTransferModes(m)), m) << p << d << u;
            }
}

}  // namespace
}  // namespace quillon
