// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "config/RaidSettings.h"

namespace quillon {
namespace {

constexpr int NA = kSlotNotApplicable;
using Slots = std::array<int, 4>;

TEST(RaidType, CodesAndNumbers) {
    const struct {
        std::uint8_t code;
        // The codes don't rise with the types: 0x43 is type 3 and 0x42 is type 4. The mapping
        // therefore can't be worked out by subtracting 0x3F.
        int type;
    } cases[] = {{0x00, 0}, {0x40, 1}, {0x41, 2}, {0x43, 3}, {0x42, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(RaidTypeFromCode(c.code), c.type) << int(c.code);
        EXPECT_EQ(RaidCodeFromType(c.type), c.code) << c.type;
    }
    // Other codes leave the type held; other numbers are stored as 00h.
    EXPECT_EQ(RaidTypeFromCode(0x44, 3), 3);
    // Without a second argument an unknown code gives type 0.
    EXPECT_EQ(RaidTypeFromCode(0x7F), 0);
    EXPECT_EQ(RaidCodeFromType(-1), 0x00);
    EXPECT_EQ(RaidCodeFromType(5), 0x00);
}

TEST(DeviceOrder, DecodeByDriveCount) {
    const struct {
        std::uint8_t order;
        int count;
        Slots slots;
    } cases[] = {
        {0x0E, 2, {2, 3, NA, NA}},  {0xE4, 4, {0, 1, 2, 3}}, {0xE4, 3, {0, 1, 2, NA}},
        {0xE7, 1, {3, NA, NA, NA}}, {0xE4, 0, {1, 1, 1, 1}}, {0xE4, 5, {1, 1, 1, 1}},  // kept
    };
    for (const auto& c : cases) {
        // Filled with 1 so that a row expecting no change can be told from one decoded to zeros.
        Slots slots{1, 1, 1, 1};
        DecodeDeviceOrder(c.order, c.count, slots);
        EXPECT_EQ(slots, c.slots) << int(c.order) << " with " << c.count;
    }
}

TEST(DeviceOrder, EncodeByDriveCount) {
    const struct {
        Slots slots;
        int count;
        std::uint8_t order;
    } cases[] = {
        {{2, 3, 1, 1}, 2, 0x0E},
        {{0, 1, 2, 3}, 4, 0xE4},
        {{0, 1, 2, 3}, 3, 0x24},
        {{3, 0, 0, 0}, 1, 0x03},
        {{1, 2, 3, 0}, 0, 0x00},
        {{1, 2, 3, 0}, 5, 0x00},
        {{1, 2, 3, 0}, -1, 0x00},
        // "N/A" inside the count is stored as 0 and never carries into the next slot's bits.
        {{NA, 3, 0, 0}, 2, 0x0C},
        {{1, NA, 3, 0}, 3, 0x31},
        {{3, 3, 3, NA}, 4, 0x3F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDeviceOrder(c.slots, c.count), c.order) << c.count;
    }
}

TEST(RaidValues, FromBlockAndBack) {
    ConfigBlock b;
    b.SetRaidType(0x40);
    b.SetRaidDriveCount(3);
    b.SetStripeSize(4096);
    b.SetDeviceOrder(0xE1);  // slots 1, 0, 2 and bits 6-7 set
    RaidValues v = RaidValuesFromBlock(b);
    // 0xE1 is 11 10 00 01 in binary, so the slots from the lowest bits up are 1, 0, 2 and 3. With
    // 3 drives the fourth is shown as N/A, which is why its bits are not written back.
    EXPECT_EQ(v, (RaidValues{1, 3, "4096", {1, 0, 2, NA}}));
    ASSERT_TRUE(CheckRaidValues(v));
    StoreRaidValues(v, b);
    EXPECT_EQ(b.GetRaidType(), 0x40);
    EXPECT_EQ(b.GetRaidDriveCount(), 3);
    EXPECT_EQ(b.GetStripeSize(), 4096);
    EXPECT_EQ(b.GetDeviceOrder(), 0x21);  // bits 6-7 clear
}

TEST(RaidValues, StoreTakesTheLeadingNumberOfTheStripeTextAndLow8BitsOfTheCount) {
    const struct {
        const char* text;
        // Leading blanks are skipped and reading stops at the first character that is no digit.
        // The number is then cut to 16 bits: -1 becomes 0xFFFF and 70000 becomes 4464.
        std::uint16_t stripe;
    } cases[] = {{"  512 bytes", 512}, {"abc", 0}, {"-1", 0xFFFF}, {"70000", 70000 - 65536}, {"+128", 128}};
    for (const auto& c : cases) {
        ConfigBlock b;
        // 258 is 0x102, so the low byte stored as the drive count is 2.
        RaidValues v{0, 258, c.text, {}};
        StoreRaidValues(v, b);
        EXPECT_EQ(b.GetStripeSize(), c.stripe) << c.text;
        EXPECT_EQ(b.GetRaidDriveCount(), 2);
        EXPECT_EQ(b.GetDeviceOrder(), 0);
    }
}

TEST(ChooseRaidType, AllowancesAndPresetsByType) {
    // The slots are out of order on purpose, so that a preset put in by a type differs from slots
    // that were simply kept.
    const RaidValues shown{1, 3, "4096", {3, 1, 0, 2}};
    const struct {
        int type;
        RaidAllowance allows;
        int count;
        Slots slots;
    } cases[] = {
        {0, {0, 0, 0, 0, 0}, 0, {3, 1, 0, 2}},       {1, {2, 4, 0, 0, 4}, 3, {3, 1, 0, 2}},
        {2, {2, 2, 128, 32768, 2}, 2, {0, 2, 0, 2}}, {3, {2, 4, 128, 32768, 4}, 3, {3, 1, 0, 2}},
        {4, {2, 2, 0, 0, 2}, 2, {3, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        const auto u = ChooseRaidType(c.type, shown);
        ASSERT_TRUE(u) << c.type;
        EXPECT_EQ(u->Allows, c.allows) << c.type;
        EXPECT_EQ(RaidAllowanceOf(c.type), c.allows) << c.type;
        EXPECT_EQ(u->Values.Type, c.type);
        EXPECT_EQ(u->Values.DriveCount, c.count) << c.type;
        EXPECT_EQ(u->Values.Slots, c.slots) << c.type;
        EXPECT_EQ(u->Values.StripeSizeText, "4096");
    }
    // A type outside 0 to 4 gives an empty result, so callers have to test it before reading the
    // values.
    EXPECT_FALSE(ChooseRaidType(-1, shown));
    EXPECT_FALSE(ChooseRaidType(5, shown));
    EXPECT_FALSE(RaidAllowanceOf(5));
}

// A stored 41h-43h is not in the list: without a choice the type stays, and is checked by its
// own rules, never handed back as 00h.
TEST(RaidTypeFromList, NoSelectionKeepsTheStoredType) {
    // -1 stands for no selection in the list; only then is the second argument used.
    EXPECT_EQ(RaidTypeFromList(-1, kRaidType43), kRaidType43);
    EXPECT_EQ(RaidTypeFromList(0, kRaidType43), kRaidNone);
    EXPECT_EQ(RaidTypeFromList(1, kRaidNone), kRaidSpan);

    ConfigBlock b;
    b.SetRaidType(0x42);
    b.SetRaidDriveCount(2);
    b.SetDeviceOrder(0x08);  // slots 0 and 2
    RaidValues v = RaidValuesFromBlock(b);
    // 0x42 was read as type 4. Had the missing selection turned it into type 0, the store below
    // would write 0x00 over it.
    v.Type = RaidTypeFromList(-1, v.Type);
    ASSERT_TRUE(CheckRaidValues(v));
    StoreRaidValues(v, b);
    EXPECT_EQ(b.GetRaidType(), 0x42);
}

const char kTooMany[] = "No more than 4 drives are allowed!";
const char kPow2[] = "Invalid stripe size: Stripe size must be power of 2!";
const char kSmall[] = "Invalid stripe size: Stripe size must be greater than 128 bytes!";
const char kLarge[] = "Invalid stripe size: Stripe size must be smaller than 65536 bytes!";
const char kOrder[] = "Invalid Device Order: the selected devices must be different with each other!";

struct CheckCase {
    const char* what;
    RaidValues values;
    // Compared character by character with the result, so a change to the wording has to be made
    // in both places.
    const char* message;  // nullptr: accepted
    std::optional<RaidField> field;
};

TEST(CheckRaidValues, ConfirmationChecksInOrder) {
    // The drive count is checked first, then the stripe size, then the slots. Within the stripe
    // size the power of 2 comes before the range: 40000 fails as no power of 2, while 64 passes
    // that step and is too small. Span and type 3 compare as many slots as there are drives, and
    // fewer than 2 drives fail with the order message. Type 2 compares just the first two slots,
    // so a count of 4 with {0, 2, 0, 0} passes.
    const CheckCase cases[] = {
        {"span 2 distinct", {1, 2, "", {0, 2, NA, NA}}, nullptr, {}},
        {"span 4 distinct", {1, 4, "", {3, 2, 1, 0}}, nullptr, {}},
        {"span 3 ignores slot 4", {1, 3, "", {3, 2, 1, 1}}, nullptr, {}},
        {"span 1 drive", {1, 1, "", {0, NA, NA, NA}}, kOrder, RaidField::DeviceOrder},
        {"span 0 drives", {1, 0, "", {0, 1, NA, NA}}, kOrder, RaidField::DeviceOrder},
        {"span -1 drives", {1, -1, "", {0, 1, NA, NA}}, kOrder, RaidField::DeviceOrder},
        {"span 5 drives before anything else", {1, 5, "x", {0, 0, 0, 0}}, kTooMany, RaidField::DriveCount},
        {"span slot 2 N/A", {1, 2, "", {0, NA, NA, NA}}, kOrder, RaidField::DeviceOrder},
        {"span same slot twice", {1, 2, "", {0, 0, NA, NA}}, kOrder, RaidField::DeviceOrder},
        {"span 4 with a repeat", {1, 4, "", {0, 1, 2, 1}}, kOrder, RaidField::DeviceOrder},
        {"none: no order check", {0, 0, "", {0, 0, 0, 0}}, nullptr, {}},
        {"none with 5 drives", {0, 5, "", {}}, kTooMany, RaidField::DriveCount},
        {"span ignores the stripe", {1, 2, "3", {0, 1, NA, NA}}, nullptr, {}},
        {"type 2: 128", {2, 2, "128", {0, 2, 0, 0}}, nullptr, {}},
        {"type 3: 32768", {3, 2, "32768", {0, 2, 0, 0}}, nullptr, {}},
        {"type 2: 130", {2, 2, "130", {0, 2, 0, 0}}, kPow2, RaidField::StripeSize},
        {"type 2: 3000", {2, 2, "3000", {0, 2, 0, 0}}, kPow2, RaidField::StripeSize},
        {"type 3: 127 is odd", {3, 2, "127", {0, 2, 0, 0}}, kPow2, RaidField::StripeSize},
        {"type 3: 64", {3, 2, "64", {0, 2, 0, 0}}, kSmall, RaidField::StripeSize},
        {"type 3: 65536", {3, 2, "65536", {0, 2, 0, 0}}, kLarge, RaidField::StripeSize},
        {"type 3: 40000 is past 32768 but no power of 2",
         {3, 2, "40000", {0, 2, 0, 0}},
         kPow2,
         RaidField::StripeSize},
        {"type 3: no digits", {3, 2, "big", {0, 2, 0, 0}}, kSmall, RaidField::StripeSize},
        {"type 3: negative counts as very large", {3, 2, "-2", {0, 2, 0, 0}}, kLarge, RaidField::StripeSize},
        {"type 3: stripe before order", {3, 2, "64", {0, 0, 0, 0}}, kSmall, RaidField::StripeSize},
        {"type 2: only slots 1 and 2", {2, 4, "512", {0, 2, 0, 0}}, nullptr, {}},
        {"type 2: slot 2 N/A", {2, 2, "512", {0, NA, 0, 0}}, kOrder, RaidField::DeviceOrder},
        {"type 4: no stripe check", {4, 2, "1", {1, 3, 0, 0}}, nullptr, {}},
        {"type 4: same slots", {4, 2, "512", {1, 1, 0, 0}}, kOrder, RaidField::DeviceOrder},
        {"type 3: slots to the drive count", {3, 3, "512", {0, 1, 1, 3}}, kOrder, RaidField::DeviceOrder},
        {"type 3: 1 drive", {3, 1, "512", {0, 1, 2, 3}}, kOrder, RaidField::DeviceOrder},
    };
    for (const auto& c : cases) {
        const RaidCheckResult r = CheckRaidValues(c.values);
        EXPECT_EQ(r.ok, c.message == nullptr) << c.what;
        // An accepted set must also leave the message empty.
        EXPECT_EQ(r.message, c.message ? c.message : "") << c.what;
        // For accepted values the field is not compared, so nothing here fixes what it holds then.
        if (c.field) {
            EXPECT_EQ(r.field, *c.field) << c.what;
        }
    }
}

// Choosing "None RAID" then OK: 0 drives, order 00h, the stripe size as it was.
TEST(CheckRaidValues, ChoosingNoneClearsCountAndOrder) {
    ConfigBlock b;
    b.SetRaidType(0x40);
    b.SetRaidDriveCount(4);
    b.SetStripeSize(1024);
    b.SetDeviceOrder(0xE4);
    const auto u = ChooseRaidType(kRaidNone, RaidValuesFromBlock(b));
    // The test of u comes first because u->Values may not be read when u is empty. Type 0 skips
    // the comparison of slots, so a count of 0 is accepted here, unlike for a span.
    ASSERT_TRUE(u && CheckRaidValues(u->Values));
    StoreRaidValues(u->Values, b);
    EXPECT_EQ(b.GetRaidType(), 0x00);
    EXPECT_EQ(b.GetRaidDriveCount(), 0);
    EXPECT_EQ(b.GetDeviceOrder(), 0x00);
    EXPECT_EQ(b.GetStripeSize(), 1024);
}

TEST(RaidTexts, ListAndSlotNames) {
    EXPECT_STREQ(RaidTypeListText(0), "None RAID");
    EXPECT_STREQ(RaidTypeListText(1), "Span");
    // Types 2 to 4 have no text in the list, so a caller must be ready for a null pointer.
    EXPECT_EQ(RaidTypeListText(2), nullptr);
    EXPECT_STREQ(SlotText(0), "Channel 0, Master");
    EXPECT_STREQ(SlotText(3), "Channel 1, Slave");
    EXPECT_STREQ(SlotText(4), "N/A");
    // 4 is the last index with a name; past it the result is null, not "N/A".
    EXPECT_EQ(SlotText(5), nullptr);
}

}  // namespace
}  // namespace quillon
