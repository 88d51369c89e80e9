#include <gtest/gtest.h>

#include "config/EditorValidation.h"

namespace quillon {
namespace {

EditorControls GoodControls() {
    EditorControls c;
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
        bool vendorFrom, modelFrom, chipFrom;
    } cases[] = {
        {true, true, 0, false, false, false},
        {false, false, 1, true, true, true},
        {true, false, 1, false, true, true},
    };
    for (const auto& c : cases) {
        WorkingValues v;
        EditorControls controls = GoodControls();
        controls.VendorTextBoxChecked = c.vendorBox;
        controls.ModelTextBoxChecked = c.modelBox;
        controls.ChipIDHiSource = c.source;
        const ValidationResult r = ValidateAll(v, controls);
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
    void (*spoil)(EditorControls&);
    const char* message;
    int focus;
};

const Failure kFailures[] = {
    {"vendor text 17", [](EditorControls& c) { c.VendorText = std::string(17, 'v'); },
     "Vendor text can't have more than 16 characters", 1003},
    {"vendor id 5 digits", [](EditorControls& c) { c.VendorIDText = "00A0B"; },
     "Vendor ID must be a 6-digit hexadecimal number", 1007},
    {"vendor id with a blank", [](EditorControls& c) { c.VendorIDText = "00A0 B"; },
     "Vendor ID must be a 6-digit hexadecimal number", 1007},
    {"vendor id 0x", [](EditorControls& c) { c.VendorIDText = "0xA0B0"; },
     "Vendor ID must be a 6-digit hexadecimal number", 1007},
    // Built as a string, not assigned from the literal: GCC 12 at -O3 warns of an overlapping
    // memcpy in the inlined assignment of "6" (-Wrestrict, GCC bug 105329), which cannot happen.
    {"chip hi 1 digit", [](EditorControls& c) { c.ChipIDHiText = std::string("6"); },
     "Chip ID Hi must be a 2-digit hexadecimal number", 1010},
    {"chip hi not hex", [](EditorControls& c) { c.ChipIDHiText = "0G"; },
     "Chip ID Hi must be a 2-digit hexadecimal number", 1010},
    {"chip lo 7 digits", [](EditorControls& c) { c.ChipIDLoText = "0000123"; },
     "Chip ID Lo must be a 6-digit hexadecimal number", 1012},
    {"model id empty", [](EditorControls& c) { c.ModelIDText = ""; },
     "Model ID must be a 6-digit hexadecimal number", 1013},
    {"master text 17", [](EditorControls& c) { c.MasterModelText = std::string(17, 'm'); },
     "Master model text can't have more than 16 characters", 1004},
    {"slave text 17", [](EditorControls& c) { c.SlaveModelText = std::string(17, 's'); },
     "Slave model text can't have more than 16 characters", 1005},
};

TEST(ValidateAll, EachFieldFailsWithItsMessageAndFocus) {
    for (const Failure& f : kFailures) {
        WorkingValues v;
        v.VendorTextFrom = true;
        EditorControls c = GoodControls();
        c.VendorTextBoxChecked = true;
        f.spoil(c);
        const ValidationResult r = ValidateAll(v, c);
        EXPECT_FALSE(r.ok) << f.what;
        EXPECT_EQ(r.message, f.message) << f.what;
        EXPECT_EQ(r.focusId, f.focus) << f.what;
        EXPECT_TRUE(v.VendorTextFrom) << f.what << ": flags are rebuilt only on a pass";
    }
}

// Every pair of failures reports only the one checked first.
TEST(ValidateAll, OnlyTheFirstFailureIsReported) {
    const std::size_t n = std::size(kFailures);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            WorkingValues v;
            EditorControls c = GoodControls();
            kFailures[j].spoil(c);
            kFailures[i].spoil(c);
            EXPECT_EQ(ValidateAll(v, c).focusId, kFailures[i].focus)
                << kFailures[i].what << " + " << kFailures[j].what;
        }
    }
}

TEST(ValidateAll, IdentifiersCheckedBeforeAFailureKeepTheirNewValues) {
    WorkingValues v;
    v.VendorID = 1;
    v.ChipIDHi = 1;
    v.ChipIDLo = 1;
    v.ModelID = 1;
    EditorControls c = GoodControls();
    c.ChipIDLoText = "bad";
    const ValidationResult r = ValidateAll(v, c);
    EXPECT_EQ(r.focusId, 1012);
    EXPECT_EQ(v.VendorID, 0x00A0B0u);
    EXPECT_EQ(v.ChipIDHi, 0x06);
    EXPECT_EQ(v.ChipIDLo, 1u);
    EXPECT_EQ(v.ModelID, 1u);
    EXPECT_EQ(v.ChipIDLoText, "bad");  // the controls were read all the same
}

TEST(ValidateAll, SixteenCharactersPass) {
    WorkingValues v;
    EditorControls c = GoodControls();
    c.VendorText = c.MasterModelText = c.SlaveModelText = std::string(16, 'x');
    EXPECT_TRUE(ValidateAll(v, c).ok);
}

TEST(ControlsShowing, MirrorsTheValues) {
    WorkingValues v;
    v.VendorText = "V";
    v.VendorIDText = "000001";
    v.VendorTextFrom = true;
    v.ChipIDHiSource = 1;
    const EditorControls c = ControlsShowing(v);
    EXPECT_EQ(c.VendorText, "V");
    EXPECT_EQ(c.VendorIDText, "000001");
    EXPECT_FALSE(c.VendorTextBoxChecked);
    EXPECT_TRUE(c.ModelTextBoxChecked);
    EXPECT_EQ(c.ChipIDHiSource, 1);
}

}  // namespace
}  // namespace quillon
