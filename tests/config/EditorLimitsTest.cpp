// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "config/AdvancedOptions.h"
#include "config/ConfigFile.h"
#include "config/EditorLimits.h"
#include "config/EditorValidation.h"
#include "config/ProfileText.h"

namespace quillon {
namespace {

// Every field passes ValidateAll, with the identifier texts made from the numbers by
// RefreshControls. Changing one field then decides the result alone.
WorkingValues Passing() {
    WorkingValues v;
    v.VendorText = v.MasterModelText = v.SlaveModelText = "Disk";
    RefreshControls(v);
    return v;
}

// Gives the string the editor checks, which for an identifier is the control's text and not the
// number. The pointer leads into v, so it is valid only while v exists. Other fields give null,
// and the caller dereferences without asking, so its table may list only the seven handled here.
std::string* EditorText(WorkingValues& v, FieldId id) {
    switch (id) {
        case FieldId::VendorText:
            return &v.VendorText;
        case FieldId::MasterModelText:
            return &v.MasterModelText;
        case FieldId::SlaveModelText:
            return &v.SlaveModelText;
        case FieldId::VendorID:
            return &v.VendorIDText;
        case FieldId::ChipIDHi:
            return &v.ChipIDHiText;
        case FieldId::ChipIDLo:
            return &v.ChipIDLoText;
        case FieldId::ModelID:
            return &v.ModelIDText;
        default:
            return nullptr;
    }
}

// Feeds the reader a file held in memory with a single key. All other keys are absent and take
// defaults that pass, so ok depends on this field's value only.
bool FileTakes(FieldId id, const std::string& value) {
    const BlockField& f = Field(id);
    ProfileText file(std::string("[") + f.section + "]\n" + f.name + "=" + value + "\n");
    WorkingValues v;
    return ReadConfigFile("", v, file).ok;
}

// The editor's check and the file's reader hold each field to the same limit: a text up to it, an
// identifier at exactly its digits.
TEST(EditorLimits, ValidationAndTheFileReaderAgreeOnEveryField) {
    const struct {
        FieldId id;
        std::size_t shortest, longest;
    } cases[] = {
        {FieldId::VendorText, 0, 16}, {FieldId::MasterModelText, 0, 16}, {FieldId::SlaveModelText, 0, 16},
        {FieldId::VendorID, 6, 6},    {FieldId::ChipIDHi, 2, 2},         {FieldId::ChipIDLo, 6, 6},
        {FieldId::ModelID, 6, 6},
    };
    for (const auto& c : cases) {
        // Runs from one below the shortest length to one above the longest, so 5, 6 and 7 for a
        // vendor identifier. A text starts at 0 because subtracting 1 from an unsigned zero would
        // wrap round to a huge number.
        for (std::size_t n = c.shortest == 0 ? 0 : c.shortest - 1; n <= c.longest + 1; ++n) {
            const bool takes = n >= c.shortest && n <= c.longest;
            // A is both an ordinary letter and a hexadecimal digit, so only the length can cause a
            // refusal.
            const std::string value(n, 'A');
            SCOPED_TRACE(std::string(Field(c.id).name) + " of " + std::to_string(n));
            WorkingValues v = Passing();
            *EditorText(v, c.id) = value;
            EXPECT_EQ(ValidateAll(v).ok, takes);
            EXPECT_EQ(FileTakes(c.id, value), takes);
        }
    }
}

// The wait time and the payloads: the file takes what the Advanced Options dialog offers, and no more.
TEST(EditorLimits, TheFileTakesWhatTheAdvancedOptionsOffer) {
    // Each limit is tried from both sides. Payloads are given in bytes as the file holds them, and
    // the refused ones lie one step of 256 outside the range.
    const struct {
        FieldId id;
        int value;
        bool takes;
    } cases[] = {
        {FieldId::StartWaitTime, 1, false},     {FieldId::StartWaitTime, 2, true},
        {FieldId::StartWaitTime, 35, true},     {FieldId::StartWaitTime, 36, false},
        {FieldId::ReadMaxPayload, 256, false},  {FieldId::ReadMaxPayload, 512, true},
        {FieldId::ReadMaxPayload, 4096, true},  {FieldId::ReadMaxPayload, 4352, false},
        {FieldId::WriteMaxPayload, 256, false}, {FieldId::WriteMaxPayload, 512, true},
        {FieldId::WriteMaxPayload, 4096, true}, {FieldId::WriteMaxPayload, 4352, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTakes(c.id, std::to_string(c.value)), c.takes) << Field(c.id).name << "=" << c.value;

    // The dialog's list runs over the same range, and its wait time is held to it.
    EXPECT_EQ(PayloadEntryText(0), "512");
    // Entries count up from the smallest payload: index 0 is 2 units or 512 bytes, and index 14 is
    // 16 units or 4096. The next index is past the list and gives an empty text.
    EXPECT_EQ(PayloadEntryText(kMaxPayloadUnits - kMinPayloadUnits), "4096");
    EXPECT_EQ(PayloadEntryText(kMaxPayloadUnits - kMinPayloadUnits + 1), "");
    // The dialog pulls a wait time outside the range to the nearer limit, 1 to 2 and 36 to 35,
    // where the file reader refuses the same numbers.
    const struct { int typed, held; } waits[] = {{1, 2}, {2, 2}, {35, 35}, {36, 35}};
    for (const auto& w : waits) {
        WorkingValues v;
        AdvancedValues a = AdvancedValuesFrom(v);
        a.WaitTime = w.typed;
        TakeAdvancedValues(a, v);
        EXPECT_EQ(v.StartWaitTime, w.held) << w.typed;
    }
}

}  // namespace
}  // namespace quillon
