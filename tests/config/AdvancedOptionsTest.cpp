// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "config/AdvancedOptions.h"

namespace quillon {
namespace {

// Checks the way from stored working values to the entries of the advanced options and back.
// AdvancedValuesFrom turns each drive's mode mask into one entry per kind and each payload into a
// list index; TakeAdvancedValues writes the entries back into the same WorkingValues. The tests go
// through both, as the second call changes the record the first one read. This helper builds that
// record, narrowing the last three numbers to bytes.
WorkingValues Values(std::uint32_t master, std::uint32_t slave, int wait, int read, int write) {
    WorkingValues v;
    v.MasterModes = master;
    v.SlaveModes = slave;
    v.StartWaitTime = static_cast<std::uint8_t>(wait);
    v.ReadMaxPayload = static_cast<std::uint8_t>(read);
    v.WriteMaxPayload = static_cast<std::uint8_t>(write);
    return v;
}

TEST(AdvancedOptions, MasksBecomeTheSixEntries) {
    // Each kind's entry is its highest mode. In 0x7F1F, PIO bits 0-4 give 4, empty DMA bits 5-7
    // give 0 and UDMA bits 8-14 give 6; 0x0107 gives 2, 0 and 0. Payloads 8 and 16 become entries
    // 6 and 14.
    const AdvancedValues a = AdvancedValuesFrom(Values(0x00007F1F, 0x00000107, 5, 8, 16));
    EXPECT_EQ(a, (AdvancedValues{5, 4, 0, 6, 2, 0, 0, 6, 14}));
}

// OK without changes: masks normalised, the rest kept.
TEST(AdvancedOptions, OkWithoutChanges) {
    const struct {
        const char* what;
        std::uint32_t mask;
        std::uint32_t back;
    } cases[] = {
        {"PIO and UDMA full, no DMA: DMA 0 comes back", 0x00007F1F, 0x00007F3F},
        {"only PIO bit 4: PIO bits 0-4 come back, DMA 0 and UDMA 0 added", 0x00000010, 0x0000013F},
        {"bit 20 is dropped", 0x00101FFF, 0x00001FFF},
        {"nothing set: every kind mode 0", 0x00000000, 0x00000121},
    };
    for (const auto& c : cases) {
        WorkingValues v = Values(c.mask, c.mask, 10, 8, 8);
        // Going back, an entry sets its mode and every lower one of its kind. Mask 0x10 reads as
        // PIO 4, DMA 0 and UDMA 0, which return as 0x1F + 0x20 + 0x100 = 0x13F.
        TakeAdvancedValues(AdvancedValuesFrom(v), v);
        EXPECT_EQ(v.MasterModes, c.back) << c.what;
        EXPECT_EQ(v.SlaveModes, c.back) << c.what;
        EXPECT_EQ(v.StartWaitTime, 10) << c.what;
        EXPECT_EQ(v.ReadMaxPayload, 8) << c.what;
    }
}

TEST(AdvancedOptions, WaitTimeIsHeldTo2To35) {
    const struct {
        int in, out;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {20, 20}, {35, 35}, {36, 35}, {255, 35}, {-5, 2}};
    for (const auto& c : cases) {
        // The stored 9 is none of the expected results, so a wait time that was not written back
        // would show.
        WorkingValues v = Values(0, 0, 9, 8, 8);
        AdvancedValues a = AdvancedValuesFrom(v);
        a.WaitTime = c.in;
        TakeAdvancedValues(a, v);
        EXPECT_EQ(v.StartWaitTime, c.out) << c.in;
    }
}

TEST(AdvancedOptions, PayloadIsEntryPlusTwoAndAStoredOneWithoutEntryIsKept) {
    const struct {
        int stored;
        int entryShown;
        int chosen;  // -1: the list shows no selection
        int back;
    } cases[] = {
        {8, 6, 6, 8},     {2, 0, 0, 2},   {16, 14, 14, 16},
        {8, 6, 0, 2},     {1, -1, -1, 1},  // below the list: no entry, nothing changes
        {17, 15, -1, 17}, {0, -2, -1, 0}, {200, 198, -1, 200},
    };
    for (const auto& c : cases) {
        WorkingValues v = Values(0, 0, 9, c.stored, c.stored);
        AdvancedValues a = AdvancedValuesFrom(v);
        // The entry is the stored value minus 2 without any limit, so 200 gives 198 and 0 gives
        // -2, although the list has no such entries.
        EXPECT_EQ(a.ReadPayload, c.entryShown) << c.stored;
        // A choice of -1 keeps the stored payload, as 17 stays 17; any other choice is stored plus
        // 2, so entry 0 turns 8 into 2.
        a.ReadPayload = a.WritePayload = c.chosen;
        TakeAdvancedValues(a, v);
        EXPECT_EQ(v.ReadMaxPayload, c.back) << c.stored;
        EXPECT_EQ(v.WriteMaxPayload, c.back) << c.stored;
    }
}

TEST(AdvancedOptions, PayloadEntryTexts) {
    // The texts fit (entry + 2) * 256: entry 6 stands for a stored 8, and 8 * 256 is 2048. Past
    // either end of the list the text is empty.
    EXPECT_EQ(PayloadEntryText(0), "512");
    EXPECT_EQ(PayloadEntryText(6), "2048");
    EXPECT_EQ(PayloadEntryText(14), "4096");
    EXPECT_EQ(PayloadEntryText(15), "");
    EXPECT_EQ(PayloadEntryText(-1), "");
}

}  // namespace
}  // namespace quillon
