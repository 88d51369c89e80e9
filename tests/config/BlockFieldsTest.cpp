// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/TextFormat.h"
#include "config/BlockFields.h"
#include "config/ConfigBlock.h"
#include "sim/ScenarioFields.h"

namespace quillon {
namespace {

// Checks the table kBlockFields, which gives each configuration field its name, offset, width,
// format and byte order. It is compared with the simulator's own table, searched for overlapping
// bytes, and used through ConfigBlock to set single flags. Source flags are entries of the table
// too, but they are bits inside the SourceFlags word, so the tests that count bytes skip them with
// this helper.
bool IsSourceFlag(const BlockField& f) {
    return f.format == FieldFormat::TextSource || f.format == FieldFormat::IdSource;
}

// The simulator describes the block on its own; both descriptions must name the same bytes.
TEST(BlockFields, AgreeWithTheSimulatorsDescription) {
    std::set<std::string> matched;
    for (const BlockField& f : kBlockFields) {
        if (IsSourceFlag(f)) continue;  // bits of SourceFlags, which is a row of its own
        // Names are matched in lower case, as the simulator's keys are compared without any
        // folding of their own.
        const std::string key = Lower(f.name);
        const sim::ScenarioField* s = nullptr;
        for (const auto& candidate : sim::kScenarioFields)
            if (key == candidate.key) s = &candidate;
        // This must stop the test, since the checks below read through the pointer.
        ASSERT_NE(s, nullptr) << f.name << " is unknown to the simulator";
        matched.insert(key);
        EXPECT_EQ(f.offset, s->offset) << f.name;
        EXPECT_EQ(f.width, s->width) << f.name;
        EXPECT_EQ(f.format == FieldFormat::Text, s->kind == sim::ScenarioField::Kind::Text) << f.name;
        // Byte order means nothing for a single byte or for text, so the two tables may differ
        // there.
        if (f.width > 1 && f.format != FieldFormat::Text) {
            EXPECT_EQ(f.order == ByteOrder::Big, s->order == sim::ScenarioField::Order::Big) << f.name;
        }
    }
    // The loop proves that each program field is known to the simulator; equal counts prove the
    // other direction.
    EXPECT_EQ(matched.size(), std::size(sim::kScenarioFields))
        << "a simulator field the program does not know";
}

TEST(BlockFields, NoTwoFieldsShareABlockByte) {
    std::set<std::size_t> taken;
    for (const BlockField& f : kBlockFields) {
        // A flag lies in the bytes of SourceFlags and would be reported as an overlap.
        if (IsSourceFlag(f)) continue;
        for (std::size_t i = f.offset; i < f.offset + f.width; ++i)
            EXPECT_TRUE(taken.insert(i).second) << f.name << " overlaps at byte " << i;
    }
    // The set is sorted, so its last element is the highest byte that any field uses.
    EXPECT_LT(*taken.rbegin(), ConfigBlock::kCapacity - 1) << "the last byte is the checksum";
}

// A source flag is one bit of the word: setting or clearing it leaves the other bits as they were.
TEST(BlockFields, SourceFlagsTouchOnlyTheirBit) {
    const struct {
        FieldId flag;
        std::uint16_t bit;
    } cases[] = {
        {FieldId::VendorTextFrom, 0x0001},
        {FieldId::ModelTextFrom, 0x0002},
        {FieldId::ChipIDHiFrom, 0x0100},
    };
    for (const auto& c : cases) {
        ConfigBlock b;
        // The mixed pattern has neighbours both set and clear. For bit 0x0100 the word goes from
        // 0xA4A5 to 0xA5A5 and back, and for 0x0002 from 0xA5A5 to 0xA5A7 and back.
        b.SetSourceFlags(0xA5A5 & ~c.bit);
        EXPECT_EQ(b.Number(c.flag), 0u) << Field(c.flag).name;
        b.SetNumber(c.flag, 1);
        EXPECT_EQ(b.GetSourceFlags(), (0xA5A5 & ~c.bit) | c.bit) << Field(c.flag).name;
        EXPECT_EQ(b.Number(c.flag), 1u) << Field(c.flag).name;
        b.SetNumber(c.flag, 0);
        EXPECT_EQ(b.GetSourceFlags(), 0xA5A5 & ~c.bit) << Field(c.flag).name;
    }
}

TEST(BlockFields, HexTextHasTheFieldsWidth) {
    // Two digits per byte of the field, whatever the value: a 3-byte field gives six digits, a
    // 1-byte field two.
    EXPECT_EQ(FieldHexText(Field(FieldId::VendorID), 0xFF0AB0), "FF0AB0");
    EXPECT_EQ(FieldHexText(Field(FieldId::VendorID), 0x01000AB0), "000AB0");  // beyond 24 bits: dropped
    EXPECT_EQ(FieldHexText(Field(FieldId::ChipIDHi), 0x6), "06");
    EXPECT_EQ(FieldHexText(Field(FieldId::SourceFlags), 0x103), "0103");
    EXPECT_EQ(FieldHexText(Field(FieldId::MasterModes), 0x80001FFF), "80001FFF");
}

TEST(BlockFields, ModeKeysNameTheDriveAndTheKind) {
    // The key joins the drive's part of the field name with the name of the kind.
    EXPECT_EQ(ModeKey(Field(FieldId::MasterModes), kModeKinds[0]), "MasterPIO");
    EXPECT_EQ(ModeKey(Field(FieldId::SlaveModes), kModeKinds[2]), "SlaveUDMA");
}

}  // namespace
}  // namespace quillon
