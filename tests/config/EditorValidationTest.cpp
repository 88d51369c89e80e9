// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "config/EditorValidation.h"

namespace quillon {
namespace {

// Each text here passes its check: the IDs have exactly 6, 2, 6 and 6 hex digits, and the other
// texts stay within 16 characters. Tests spoil single fields of this set, so a failure can be
// traced to the field they changed. The vendor ID is in lower case to show that hex letters need
// not be capitals.
WorkingValues GoodValues() {
    WorkingValues c;
    c.VendorText = "Tevano";
    c.VendorIDText = "00a0b0";
    c.ChipIDHiText = "06";
    c.ChipIDLoText = "000123";
    c.ModelIDText = "006220";
    c.MasterModelText = "MERA-6220";
    c.SlaveModelText = "MERA-6220";
    return c;
}

TEST(ValidateAll, PassParsesIdentifiersAndRebuildsTheFlags) {
    const struct {
        bool vendorBox, modelBox;
        int source;
        // The expected flags are the opposite of the ticked boxes, while the chip flag ignores the
        // boxes and is true when the source is not 0. In the last row the vendor box is ticked,
        // the model box is not and the source is 1, which gives false, true, true.
        bool vendorFrom, modelFrom, chipFrom;
    } cases[] = {
        {true, true, 0, false, false, false},
        {false, false, 1, true, true, true},
        {true, false, 1, false, true, true},
    };
    for (const auto& c : cases) {
        WorkingValues v = GoodValues();
        v.ChipIDHiSource = c.source;
        const ValidationResult r = ValidateAll(v, {c.vendorBox, c.modelBox});
        // Asserted rather than expected, since after a failure the numbers and flags below would
        // not be filled in.
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(v.VendorID, 0x00A0B0u);
        EXPECT_EQ(v.ChipIDHi, 0x06);
        EXPECT_EQ(v.ChipIDLo, 0x000123u);
        EXPECT_EQ(v.ModelID, 0x006220u);
        EXPECT_EQ(v.VendorTextFrom, c.vendorFrom);
        EXPECT_EQ(v.ModelTextFrom, c.modelFrom);
        EXPECT_EQ(v.ChipIDHiFrom, c.chipFrom);
        EXPECT_EQ(v.ChipIDHiSource, c.source);
        EXPECT_EQ(v.VendorIDText, "00a0b0");  // the text stays as typed
    }
}

struct Failure {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(WorkingValues&);
    const char* message;
    EditorField field;
};

// The rows stand in the order in which ValidateAll checks the fields, and
// OnlyTheFirstFailureIsReported relies on that. A new row has to go at the place of its check, not
// simply at the end.
const Failure kFailures[] = {
    {"vendor text 17", [](WorkingValues& c) { c.VendorText = std::string(17, 'v'); },
     "Vendor text can't have more than 16 characters", EditorField::VendorText},
    {"vendor id 5 digits", [](WorkingValues& c) { c.VendorIDText = "00A0B"; },
     "Vendor ID must be a 6-digit hexadecimal number", EditorField::VendorID},
    {"vendor id with a blank", [](WorkingValues& c) { c.VendorIDText = "00A0 B"; },
     "Vendor ID must be a 6-digit hexadecimal number", EditorField::VendorID},
    {"vendor id 0x", [](WorkingValues& c) { c.VendorIDText = "0xA0B0"; },
     "Vendor ID must be a 6-digit hexadecimal number", EditorField::VendorID},
    // Built as a string, not assigned from the literal: GCC 12 at -O3 warns of an overlapping
    // memcpy in the inlined assignment of "6" (-Wrestrict, GCC bug 105329), which cannot happen.
    {"chip hi 1 digit", [](WorkingValues& c) { c.ChipIDHiText = std::string("6"); },
     "Chip ID Hi must be a 2-digit hexadecimal number", EditorField::ChipIDHi},
    {"chip hi not hex", [](WorkingValues& c) { c.ChipIDHiText = "0G"; },
     "Chip ID Hi must be a 2-digit hexadecimal number", EditorField::ChipIDHi},
    {"chip lo 7 digits", [](WorkingValues& c) { c.ChipIDLoText = "0000123"; },
     "Chip ID Lo must be a 6-digit hexadecimal number", EditorField::ChipIDLo},
    {"model id empty", [](WorkingValues& c) { c.ModelIDText = ""; },
     "Model ID must be a 6-digit hexadecimal number", EditorField::ModelID},
    {"master text 17", [](WorkingValues& c) { c.MasterModelText = std::string(17, 'm'); },
     "Master model text can't have more than 16 characters", EditorField::MasterModelText},
    {"slave text 17", [](WorkingValues& c) { c.SlaveModelText = std::string(17, 's'); },
     "Slave model text can't have more than 16 characters", EditorField::SlaveModelText},
};

TEST(ValidateAll, EachFieldFailsWithItsMessageAndField) {
    for (const Failure& f : kFailures) {
        WorkingValues v = GoodValues();
        // With the vendor box ticked below, a pass would set this flag to false. Finding it still
        // true shows that the failed call left the flags alone.
        v.VendorTextFrom = true;
        f.spoil(v);
        const ValidationResult r = ValidateAll(v, {true, false});
        EXPECT_FALSE(r.ok) << f.what;
        EXPECT_EQ(r.message, f.message) << f.what;
        EXPECT_EQ(r.field, f.field) << f.what;
        EXPECT_TRUE(v.VendorTextFrom) << f.what << ": flags are rebuilt only on a pass";
    }
}

// Every pair of failures reports only the one checked first.
TEST(ValidateAll, OnlyTheFirstFailureIsReported) {
    const std::size_t n = std::size(kFailures);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            WorkingValues v = GoodValues();
            // The later row is applied first, so when both rows change the same text, such as two
            // vendor ID rows, the text of row i is the one that stays.
            kFailures[j].spoil(v);
            kFailures[i].spoil(v);
            EXPECT_EQ(ValidateAll(v).field, kFailures[i].field)
                << kFailures[i].what << " + " << kFailures[j].what;
        }
    }
}

TEST(ValidateAll, IdentifiersCheckedBeforeAFailureKeepTheirNewValues) {
    WorkingValues v = GoodValues();
    // 1 differs from the number each good text parses to, so an overwritten identifier can be told
    // from an untouched one.
    v.VendorID = 1;
    v.ChipIDHi = 1;
    v.ChipIDLo = 1;
    v.ModelID = 1;
    v.ChipIDLoText = "bad";
    const ValidationResult r = ValidateAll(v);
    // The vendor ID and chip ID hi come before the bad text and are already stored; chip ID lo and
    // the model ID still hold 1. A caller can't take a failed validation to mean that the values
    // are unchanged.
    EXPECT_EQ(r.field, EditorField::ChipIDLo);
    EXPECT_EQ(v.VendorID, 0x00A0B0u);
    EXPECT_EQ(v.ChipIDHi, 0x06);
    EXPECT_EQ(v.ChipIDLo, 1u);
    EXPECT_EQ(v.ModelID, 1u);
    EXPECT_EQ(v.ChipIDLoText, "bad");  // the text stays as entered
}

TEST(ValidateAll, SixteenCharactersPass) {
    WorkingValues v = GoodValues();
    // 16 is the longest length accepted; the rows with 17 characters in kFailures cover the other
    // side of the limit.
    v.VendorText = v.MasterModelText = v.SlaveModelText = std::string(16, 'x');
    EXPECT_TRUE(ValidateAll(v).ok);
}

// Without chosen sources the values keep theirs; the chip ID hi flag follows its source.
TEST(ValidateAll, KeepsTheSourcesTheValuesHold) {
    const struct {
        bool vendorFrom, modelFrom;
        // The two rows hold opposite flags, so a validation that set them to some fixed value
        // would fail one of the rows.
        int source;
    } cases[] = {{true, false, 1}, {false, true, 0}};
    for (const auto& c : cases) {
        WorkingValues v = GoodValues();
        v.VendorTextFrom = c.vendorFrom;
        v.ModelTextFrom = c.modelFrom;
        v.ChipIDHiSource = c.source;
        ASSERT_TRUE(ValidateAll(v).ok);
        EXPECT_EQ(v.VendorTextFrom, c.vendorFrom);
        EXPECT_EQ(v.ModelTextFrom, c.modelFrom);
        EXPECT_EQ(v.ChipIDHiFrom, c.source != 0);
        // TextSourcesOf turns the flag back into the box, so it has the opposite value.
        EXPECT_EQ(TextSourcesOf(v).VendorTextFromDrive, !c.vendorFrom);
    }
}

}  // namespace
}  // namespace quillon
