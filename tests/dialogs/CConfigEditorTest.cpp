// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "tests/dialogs/EditorOnSimBridge.h"
#include "tests/support/EditorShownValues.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CRAIDEditor.h"
#include "ui/toolkit/UpDownControl.h"
#include "ui/toolkit/qt/EditControl.h"

namespace quillon::ui {
namespace {

namespace ed = editor_id;
namespace ad = advanced_id;
namespace rd = raid_id;

using testing::EditorOnSimBridge;
using testing::kUpdated;
using testing::kWriteFailed;

// Follows configuration values from a simulated bridge through the editor's controls and its
// Advanced and RAID dialogs, and back to the bridge. StartWith seeds the stored block before an
// editor is opened on it. The Advanced dialog hands its results to the working values and the RAID
// dialog to the editor's block; Apply then checks the fields and writes. Message boxes are logged
// in prompt_, and modal_ plays queued scripts inside the dialogs, so a script must be queued
// before the click that opens its dialog.
constexpr int kClose = Dialog::IdOk;
constexpr int kApply = ed::kApplyChanges;
constexpr int kAdvanced = ed::kAdvanced;
constexpr int kRaid = ed::kRaidConfig;

using ConfigEditorTest = EditorOnSimBridge;

TEST_F(ConfigEditorTest, DataControlsAreCreatedDisabledAndNoControlCarriesTheFileCommands) {
    // The editor is neither attached to a bridge nor created as a window, so the states checked
    // are those it is constructed with, before any values are shown in it.
    CConfigEditor editor;
    EXPECT_EQ(editor.windowTitle().toStdString(), "Configuration Editor");
    EXPECT_EQ(editor.TemplateId(), 140);
    for (int id : {ed::kVendorTextFromDevice, ed::kVendorText, ed::kVendorID, ed::kUseProductID,
                   ed::kUserDefinedValue, ed::kChipIDHi, ed::kChipIDLo, ed::kModelID,
                   ed::kModelTextFromDevice, ed::kMasterModelText, ed::kSlaveModelText}) {
        ASSERT_NE(editor.Control(id), nullptr) << id;
        EXPECT_FALSE(editor.IsEnabled(id)) << id;
    }
    for (int id : {ed::kAdvanced, 1, ed::kApplyChanges, ed::kMasterLabel, ed::kVendorTextLabel,
                   ed::kMasterGroup, ed::kSlaveGroup, ed::kSlaveLabel, ed::kRaidConfig})
        EXPECT_TRUE(editor.IsEnabled(id)) << id;
    EXPECT_EQ(editor.Control(ed::kLoadConfigFile), nullptr);
    EXPECT_EQ(editor.Control(ed::kSaveConfigFile), nullptr);
    // The total also covers the eight controls that the two lists above do not name, so adding or
    // dropping one of those is noticed too.
    EXPECT_EQ(editor.Controls().size(), 28u);
}

TEST_F(ConfigEditorTest, OpensShowingTheBridgesValuesWithTypingLimits) {
    StartWith();
    auto editor = Open();
    test::ExpectEditorShowsTheSimBridge(*editor);
    // The wait time is edited in the Advanced dialog, so it is checked in the working values here.
    EXPECT_EQ(editor->Values().StartWaitTime, 5);
}

// The padding is more than looks: Apply accepts exactly six digits, or two for Chip ID Hi, so
// 0x00000A shown as "A" would be refused on an untouched dialog. Zero must likewise come out as
// "000000".
TEST_F(ConfigEditorTest, IdentifiersShowAtFullWidthInUpperCase) {
    StartWith([](ConfigBlock& b) {
        b.SetVendorID(0x00000A);
        b.SetChipIDHi(0x0B);
        b.SetChipIDLo(0);
        b.SetModelID(0x00ABCD);
    });
    auto editor = Open();
    EXPECT_EQ(editor->Text(ed::kVendorID), "00000A");
    EXPECT_EQ(editor->Text(ed::kChipIDHi), "0B");
    EXPECT_EQ(editor->Text(ed::kChipIDLo), "000000");
    EXPECT_EQ(editor->Text(ed::kModelID), "00ABCD");
}

// The source flags decide the check boxes, the greyed texts and the Chip ID Hi source; applying
// without input writes the three flags back and clears every other bit of the word.
TEST_F(ConfigEditorTest, SourceFlagsShowInTheControlsAndSurviveApply) {
    // Bit 0 is the vendor flag, bit 1 the model flag and bit 8 the Chip ID Hi source. A box is
    // checked when its flag is clear, so 0x0102 gives a checked vendor box, a clear model box and
    // source 1. 0xF0F8 has none of the three bits and is written back as 0.
    const struct {
        std::uint16_t flags;
        bool vendorBox, modelBox;
        int source;
        std::uint16_t written;
    } cases[] = {
        {0x0000, true, true, 0, 0x0000},  {0x0103, false, false, 1, 0x0103}, {0x0001, false, true, 0, 0x0001},
        {0x0102, true, false, 1, 0x0102}, {0xF0F8, true, true, 0, 0x0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        StartWith([&](ConfigBlock& b) {
            b.SetSourceFlags(c.flags);
            b.SetChipIDHi(0x42);
        });
        auto editor = Open();
        EXPECT_EQ(editor->IsChecked(ed::kVendorTextFromDevice), c.vendorBox);
        EXPECT_EQ(editor->IsChecked(ed::kModelTextFromDevice), c.modelBox);
        // A clear flag greys its texts; a set one leaves them as the template made them.
        EXPECT_EQ(editor->IsEnabled(ed::kVendorTextLabel), !c.vendorBox);
        for (int id : {ed::kMasterGroup, ed::kSlaveGroup, ed::kMasterLabel, ed::kSlaveLabel})
            EXPECT_EQ(editor->IsEnabled(id), !c.modelBox) << id;
        // The template creates this edit disabled and a set flag does not enable it, so it stays
        // disabled in both cases.
        EXPECT_FALSE(editor->IsEnabled(ed::kVendorText));
        EXPECT_EQ(editor->RadioIndex(ed::kUseProductID), c.source);
        EXPECT_EQ(editor->IsReadOnly(ed::kChipIDHi), c.source == 0);
        EXPECT_EQ(editor->Text(ed::kChipIDHi), "42");  // the block's own value, whichever the source

        // The log is compared as a whole below, so a message kept from an earlier case would make
        // the comparison fail.
        prompt_.Clear();
        ASSERT_TRUE(editor->Click(kApply));
        EXPECT_EQ(Said(), (std::vector{kUpdated}));
        EXPECT_EQ(OnBridge().GetSourceFlags(), c.written);
        EXPECT_EQ(OnBridge().GetChipIDHi(), 0x42);
    }
}

TEST_F(ConfigEditorTest, TheCheckBoxHandlersGreyTheirTextsAndTheFlagsFollowTheBoxes) {
    StartWith();  // both texts from the block: boxes clear
    auto editor = Open();
    // Nothing in the dialog enables the boxes; the handlers are reached here by enabling them.
    editor->Enable(ed::kVendorTextFromDevice);
    // The controls below must start out enabled, or finding them disabled after the clicks would
    // prove nothing about the handlers.
    editor->Enable(ed::kModelTextFromDevice);
    editor->Enable(ed::kVendorText);
    for (int id : {ed::kMasterModelText, ed::kSlaveModelText}) editor->Enable(id);

    // The boxes start clear, so this click checks the box, which means that the text comes from
    // the device and the one typed here is not used.
    ASSERT_TRUE(editor->Click(ed::kVendorTextFromDevice));
    EXPECT_FALSE(editor->IsEnabled(ed::kVendorText));
    EXPECT_FALSE(editor->IsEnabled(ed::kVendorTextLabel));
    ASSERT_TRUE(editor->Click(ed::kModelTextFromDevice));
    for (int id : {ed::kMasterGroup, ed::kSlaveGroup, ed::kMasterLabel, ed::kSlaveLabel, ed::kMasterModelText,
                   ed::kSlaveModelText})
        EXPECT_FALSE(editor->IsEnabled(id)) << id;
    EXPECT_EQ(editor->Values().VendorTextFrom, true);  // the handlers change no value

    // Apply takes the flags from the boxes at this point. Both are checked, so both bits are
    // cleared; after the second pair of clicks both are set again, giving 0x0003.
    ASSERT_TRUE(editor->Click(kApply));
    EXPECT_EQ(OnBridge().GetSourceFlags(), 0x0000);

    // Clearing the box enables the edits as well as the labels, unlike opening the editor with the
    // flag set, which leaves the edits disabled.
    ASSERT_TRUE(editor->Click(ed::kModelTextFromDevice));
    for (int id : {ed::kMasterGroup, ed::kSlaveGroup, ed::kMasterLabel, ed::kSlaveLabel, ed::kMasterModelText,
                   ed::kSlaveModelText})
        EXPECT_TRUE(editor->IsEnabled(id)) << id;
    ASSERT_TRUE(editor->Click(ed::kVendorTextFromDevice));
    EXPECT_TRUE(editor->IsEnabled(ed::kVendorText));
    EXPECT_TRUE(editor->IsEnabled(ed::kVendorTextLabel));
    ASSERT_TRUE(editor->Click(kApply));
    EXPECT_EQ(OnBridge().GetSourceFlags(), 0x0003);
}

TEST_F(ConfigEditorTest, UseProductIdPutsTheProductIdsLowByteIntoChipIdHi) {
    // Product ID byte and Chip ID Hi get different values so that the text shows which one it came
    // from. The flag makes the editor open on the user-defined choice, with the edit writable.
    StartWith([](ConfigBlock& b) {
        b.Data()[ConfigBlock::kProductID] = 0x3C;
        b.SetChipIDHi(0x42);
        b.SetSourceFlags(ConfigBlock::kChipIDHiFrom);
    });
    auto editor = Open();
    editor->Enable(ed::kUseProductID);
    editor->Enable(ed::kUserDefinedValue);
    editor->Enable(ed::kChipIDHi);
    ASSERT_FALSE(editor->IsReadOnly(ed::kChipIDHi));

    ASSERT_TRUE(editor->Click(ed::kUseProductID));
    EXPECT_EQ(editor->Text(ed::kChipIDHi), "3C");
    EXPECT_TRUE(editor->IsReadOnly(ed::kChipIDHi));
    EXPECT_EQ(editor->Values().ChipIDHi, 0x42);  // parsed only when the values are checked

    // Going back to the user-defined choice unlocks the edit but does not bring back the earlier
    // 42; the product ID's 3C stays as the starting text.
    ASSERT_TRUE(editor->Click(ed::kUserDefinedValue));
    EXPECT_FALSE(editor->IsReadOnly(ed::kChipIDHi));
    EXPECT_EQ(editor->Text(ed::kChipIDHi), "3C");
    ASSERT_TRUE(editor->Click(ed::kUseProductID));
    // Apply parses the shown 3C into the value and clears the source flag, so both the byte and
    // the flag change on the bridge.
    ASSERT_TRUE(editor->Click(kApply));
    EXPECT_EQ(OnBridge().GetChipIDHi(), 0x3C);
    EXPECT_EQ(OnBridge().GetSourceFlags(), 0x0000);
}

// Each failing field shows its message and takes the focus; nothing reaches the bridge. (The
// edits are enabled here so that text can be typed into them.)
TEST_F(ConfigEditorTest, ApplyRefusesTheFirstBadFieldAndFocusesIt) {
    // The bad texts fail in different ways: too short, a letter outside A-F, a blank, a "0x"
    // prefix and a minus sign. The last three are six characters long and of a kind that strtol
    // tolerates, so the check has to look at each character. The third case has two bad fields,
    // and Vendor ID is reported because it is checked before Model ID.
    const struct {
        std::vector<std::pair<int, const char*>> typed;
        const char* message;
        int focus;
    } cases[] = {
        {{{ed::kVendorID, "0AB0C"}}, "Vendor ID must be a 6-digit hexadecimal number", ed::kVendorID},
        {{{ed::kVendorID, "0AB0CX"}}, "Vendor ID must be a 6-digit hexadecimal number", ed::kVendorID},
        {{{ed::kVendorID, "00 AB0"}, {ed::kModelID, "1"}},
         "Vendor ID must be a 6-digit hexadecimal number",
         ed::kVendorID},
        {{{ed::kChipIDHi, "6"}}, "Chip ID Hi must be a 2-digit hexadecimal number", ed::kChipIDHi},
        {{{ed::kChipIDLo, "0x0123"}}, "Chip ID Lo must be a 6-digit hexadecimal number", ed::kChipIDLo},
        {{{ed::kModelID, "-12345"}}, "Model ID must be a 6-digit hexadecimal number", ed::kModelID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        StartWith();
        auto editor = Open();
        for (const auto& [id, text] : c.typed) {
            editor->Enable(id);
            // Enabling is not enough for Chip ID Hi: the sample takes it from the product ID,
            // which makes the edit read-only.
            editor->SetReadOnly(id, false);
            ASSERT_TRUE(editor->Type(id, text));
        }
        prompt_.Clear();
        ASSERT_TRUE(editor->Click(kApply));
        EXPECT_EQ(Said(),
                  (std::vector<std::pair<std::string, MessageIcon>>{{c.message, MessageIcon::Error}}));
        EXPECT_EQ(editor->FocusedId(), c.focus);
        // A refusal comes before the write, so the bridge is untouched, and the editor stays open
        // for a correction.
        EXPECT_EQ(Writes(), 0);
        EXPECT_FALSE(editor->IsEnded());
    }
}

// A text longer than its edit's limit (only the program can put one there) is refused by the
// reading itself, with one message, before any field is checked or a file dialog shown.
TEST_F(ConfigEditorTest, AnOverlongTextIsRefusedWhenTheControlsAreRead) {
    for (int command : {kApply, ed::kSaveConfigFile}) {
        SCOPED_TRACE(command);
        StartWith();
        auto editor = Open();
        // A disabled Qt widget cannot take the focus, which is checked below.
        editor->Enable(ed::kVendorText);
        editor->Edit(ed::kVendorText)->SetText("seventeen letters");
        prompt_.Clear();
        // Sent as a command because saving has no button to click. Both commands read the controls
        // first, so they are refused in the same way.
        ASSERT_TRUE(editor->SendCommand(command));
        EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Please enter no more than 16 characters."});
        EXPECT_EQ(editor->FocusedId(), ed::kVendorText);
        EXPECT_TRUE(files_.Requests().empty());
        EXPECT_EQ(Writes(), 0);
    }
}

TEST_F(ConfigEditorTest, LowerCaseIdentifiersAndFullLengthTextsAreAccepted) {
    StartWith();
    auto editor = Open();
    // Sixteen characters is the limit of the text edits, so the two texts fill them exactly.
    const std::pair<int, const char*> typed[] = {{ed::kVendorID, "00ab0c"},
                                                 {ed::kModelID, "fedcba"},
                                                 {ed::kVendorText, "Sixteen chars ok"},
                                                 {ed::kMasterModelText, "0123456789ABCDEF"}};
    for (const auto& [id, text] : typed) {
        editor->Enable(id);
        ASSERT_TRUE(editor->Type(id, text));
    }
    editor->Type(ed::kMasterModelText, "0123456789ABCDEFG");  // the seventeenth character cannot be typed
    EXPECT_EQ(editor->Text(ed::kMasterModelText), "0123456789ABCDEF");
    ASSERT_TRUE(editor->Click(kApply));
    EXPECT_EQ(Said(), (std::vector{kUpdated}));
    const ConfigBlock b = OnBridge();
    EXPECT_EQ(b.GetVendorID(), 0x00AB0Cu);
    EXPECT_EQ(b.GetModelID(), 0xFEDCBAu);
    // The edit takes 16 characters, but the block keeps the first 8, "Sixteen" and a blank. The
    // trailing blank does not count as text, so seven letters come back. No message tells of the
    // cut.
    EXPECT_EQ(b.GetVendorText(), "Sixteen");  // the block's vendor text is 8 bytes wide
    EXPECT_EQ(b.GetMasterModelText(), "0123456789ABCDEF");
}

TEST_F(ConfigEditorTest, ApplyTwiceWritesTwiceWithAMessageEachTime) {
    StartWith();
    auto editor = Open();
    ASSERT_TRUE(editor->Click(kApply));
    // Nothing has changed since the first Apply, yet the block is written again: Apply does not
    // skip an unchanged block.
    ASSERT_TRUE(editor->Click(kApply));
    EXPECT_EQ(Said(), (std::vector{kUpdated, kUpdated}));
    EXPECT_EQ(Writes(), 2);
    EXPECT_FALSE(editor->IsEnded());
}

// "Close" reads the controls (and may refuse); Escape closes without reading.
TEST_F(ConfigEditorTest, CloseReadsTheControlsAndEscapeDoesNot) {
    StartWith();
    auto editor = Open();
    editor->Edit(ed::kMasterModelText)
        ->SetText("seventeen letters");  // only the program can put in so long a text
    // The click itself is delivered, so it returns true; the refusal shows in the message and in
    // the editor not having ended.
    ASSERT_TRUE(editor->Click(kClose));
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Please enter no more than 16 characters."});
    EXPECT_FALSE(editor->IsEnded());

    prompt_.Clear();
    // The text is still too long, so reading the controls here would raise the message again. An
    // empty log proves that Escape did not read them.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_TRUE(editor->IsEnded());
    EXPECT_EQ(editor->result(), Dialog::IdCancel);
    EXPECT_TRUE(prompt_.Said().empty());
    EXPECT_EQ(Writes(), 0);
}

TEST_F(ConfigEditorTest, ApplyWithoutABridgeReportsAFailedWrite) {
    CConfigEditor editor;
    // Created without AttachDevice, so there is no bridge to write to. The fields still pass their
    // checks, and the failure is reported without a reason line.
    editor.Create();
    ASSERT_TRUE(editor.Click(kApply));
    EXPECT_EQ(Said(), (std::vector{kWriteFailed}));
}

// --- "Advanced ..."

struct AdvancedCase {
    const char* what;
    // Modes and payloads are given as the block stores them: a bit mask per drive, and payloads in
    // units of 256 bytes.
    std::uint32_t masterModes;
    std::uint8_t wait, read, write;
    std::function<void(Dialog&)> user;  // then OK
    std::uint32_t masterAfter;
    std::uint8_t waitAfter, readAfter, writeAfter;
};

TEST_F(ConfigEditorTest, AdvancedHandsBackNormalisedMasksTheSteppedWaitTimeAndThePayloads) {
    const auto none = [](Dialog&) {};
    // Clicks the real arrow button, so the limits of the up-down control take part in the test.
    const auto up = [](Dialog& d) { d.UpDown(ad::kWaitTimeUpDown)->UpButton()->click(); };
    const auto down = [](Dialog& d) { d.UpDown(ad::kWaitTimeUpDown)->DownButton()->click(); };
    // The dialog keeps one mode per group and the mask is rebuilt from it, with mode 0 as the
    // least. 0x0010 holds PIO 4 alone: bits 0-4 are filled in, DMA 0 adds bit 5 and UDMA 0 adds
    // bit 8, which makes 0x013F. A wait time of 0 lies below the range, so one step up lands on 2,
    // not 1. Payloads 1 and 20, which are 256 and 5120 bytes, have no list entry and must come
    // back unchanged.
    const AdvancedCase cases[] = {
        {"no DMA bit comes back as DMA 0", 0x7F1F, 5, 8, 8, none, 0x7F3F, 5, 8, 8},
        {"PIO 4 alone gains its lower modes", 0x0010, 5, 8, 8, none, 0x013F, 5, 8, 8},
        {"bits beyond the modes are dropped", 0x00101FFF, 5, 8, 8, none, 0x1FFF, 5, 8, 8},
        {"stepped up", 0x1FFF, 5, 8, 8, up, 0x1FFF, 6, 8, 8},
        {"stepped down", 0x1FFF, 5, 8, 8, down, 0x1FFF, 4, 8, 8},
        {"35 is the top", 0x1FFF, 35, 8, 8, up, 0x1FFF, 35, 8, 8},
        {"2 is the bottom", 0x1FFF, 2, 8, 8, down, 0x1FFF, 2, 8, 8},
        {"0 stepped into the range", 0x1FFF, 0, 8, 8, up, 0x1FFF, 2, 8, 8},
        {"payload ends", 0x1FFF, 5, 2, 16, none, 0x1FFF, 5, 2, 16},
        {"payloads without an entry are kept", 0x1FFF, 5, 1, 20, none, 0x1FFF, 5, 1, 20},
    };
    for (const AdvancedCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith([&](ConfigBlock& b) {
            b.SetMasterModes(c.masterModes);
            b.SetStartWaitTime(c.wait);
            b.SetReadMaxPayload(c.read);
            b.SetWriteMaxPayload(c.write);
        });
        auto editor = Open();
        // Queued before the click, because the click does not return until the modal dialog has
        // closed. The script runs inside that click, so capturing the locals by reference is
        // sound.
        modal_.Then([&](Dialog& d) {
            EXPECT_EQ(d.TemplateId(), 142);
            c.user(d);
            d.Click(Dialog::IdOk);
        });
        ASSERT_TRUE(editor->Click(kAdvanced));
        // If the dialog had not opened, the expectations in the script would never have run; this
        // turns that into a failure.
        ASSERT_TRUE(modal_.AllPlayed());
        EXPECT_TRUE(prompt_.Said().empty());
        const WorkingValues& v = editor->Values();
        EXPECT_EQ(v.MasterModes, c.masterAfter);
        EXPECT_EQ(v.SlaveModes, 0x077Fu);  // the sample's slave mask is already normalised
        EXPECT_EQ(v.StartWaitTime, c.waitAfter);
        EXPECT_EQ(v.ReadMaxPayload, c.readAfter);
        EXPECT_EQ(v.WriteMaxPayload, c.writeAfter);
    }
}

TEST_F(ConfigEditorTest, AdvancedShowsTheWorkingValues) {
    // The slave mask has PIO 0 alone, and the master mask has no DMA bit; a group without bits is
    // shown as its mode 0. A payload of 3 is shown as 768, three units of 256 bytes.
    StartWith([](ConfigBlock& b) {
        b.SetMasterModes(0x7F1F);
        b.SetSlaveModes(0x0001);
        b.SetReadMaxPayload(8);
        b.SetWriteMaxPayload(3);
    });
    auto editor = Open();
    modal_.Then([](Dialog& d) {
        const std::pair<int, const char*> shown[] = {
            {ad::kMasterPIO, "PIO 4"}, {ad::kMasterDMA, "DMA 0"},  {ad::kMasterUDMA, "UDMA 6"},
            {ad::kSlavePIO, "PIO 0"},  {ad::kSlaveDMA, "DMA 0"},   {ad::kSlaveUDMA, "UDMA 0"},
            {ad::kWaitTime, "5"},      {ad::kReadPayload, "2048"}, {ad::kWritePayload, "768"},
        };
        for (const auto& [id, text] : shown) EXPECT_EQ(d.Text(id), text) << id;
        d.Click(Dialog::IdCancel);
    });
    ASSERT_TRUE(editor->Click(kAdvanced));
}

TEST_F(ConfigEditorTest, AdvancedCancelledOrRefusedChangesNothing) {
    // A stored wait time of 0 is outside the accepted 2 to 35, so OK is refused even when the user
    // changes nothing.
    StartWith([](ConfigBlock& b) { b.SetStartWaitTime(0); });
    auto editor = Open();
    const WorkingValues before = editor->Values();
    modal_.Then([](Dialog& d) {
        // The step would bring the wait time to 2, a valid value, so it is Cancel alone that
        // discards it. The second dialog opens on 0 again.
        d.UpDown(ad::kWaitTimeUpDown)->UpButton()->click();
        d.Click(Dialog::IdCancel);
    });
    ASSERT_TRUE(editor->Click(kAdvanced));
    modal_.Then([](Dialog& d) {
        EXPECT_EQ(d.Text(ad::kWaitTime), "0");
        d.Click(Dialog::IdOk);  // refused: the dialog stays open, and the script ends here
    });
    ASSERT_TRUE(editor->Click(kAdvanced));
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Please enter an integer between 2 and 35."});
    EXPECT_EQ(editor->Values(), before);
}

// --- "RAID Config ..."

struct RaidCase {
    const char* what;
    // The order byte holds two bits per slot, slot 1 in the lowest. 0xE1 reads as 1, 0, 2 and 3
    // for slots 1 to 4; with three drives the top two bits go and 0x21 remains.
    std::uint8_t type, count, order;
    std::function<void(Dialog&)> user;  // then OK
    std::uint8_t typeAfter, countAfter, orderAfter;
};

TEST_F(ConfigEditorTest, RaidConfigWritesItsResultsIntoTheBlock) {
    const auto none = [](Dialog&) {};
    // List entry 0 is no RAID, which also clears the count and the order, and entry 1 is the span,
    // stored as 0x40. The other stored types come back as they were unless a list entry is chosen.
    // With slot 1 at 3 and slot 2 at 1, the order is 3 + 4 * 1 = 0x07.
    const RaidCase cases[] = {
        // The three stored slots hand back bits 0-5; the "N/A" of slot 4 leaves bits 6-7 clear.
        {"span of 3 unchanged", 0x40, 3, 0xE1, none, 0x40, 3, 0x21},
        {"none RAID chosen", 0x40, 4, 0xE4, [](Dialog& d) { d.Choose(rd::kTypeList, 0); }, 0x00, 0, 0x00},
        {"2 drives: slot 1 plus 4 times slot 2", 0x40, 2, 0x00,
         [](Dialog& d) {
             d.Choose(rd::kSlot1, 3);
             d.Choose(rd::kSlot2, 1);
             d.Choose(rd::kSlot3, 2);  // slots 3 and 4 take no part
         },
         0x40, 2, 0x07},
        {"stored 43h is kept", 0x43, 2, 0x08, none, 0x43, 2, 0x08},
        {"stored 42h is kept", 0x42, 2, 0x0D, none, 0x42, 2, 0x0D},
        {"stored 41h can become a span", 0x41, 2, 0x08, [](Dialog& d) { d.Choose(rd::kTypeList, 1); }, 0x40,
         2, 0x08},
    };
    for (const RaidCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartWith([&](ConfigBlock& b) {
            b.SetRaidType(c.type);
            b.SetRaidDriveCount(c.count);
            // Set in each case and expected back unchanged, even when no RAID is chosen and the
            // count and order are cleared.
            b.SetStripeSize(1024);
            b.SetDeviceOrder(c.order);
        });
        auto editor = Open();
        modal_.Then([&](Dialog& d) {
            EXPECT_EQ(d.TemplateId(), 144);
            c.user(d);
            d.Click(Dialog::IdOk);
            // A refused OK would leave the dialog open, so this confirms that the results were
            // accepted before they are compared.
            EXPECT_TRUE(d.IsEnded());
        });
        ASSERT_TRUE(editor->Click(kRaid));
        EXPECT_TRUE(prompt_.Said().empty());
        // The RAID results are looked up in the editor's block, not in its working values, where
        // the Advanced results go.
        const ConfigBlock& b = editor->Block();
        EXPECT_EQ(b.GetRaidType(), c.typeAfter);
        EXPECT_EQ(b.GetRaidDriveCount(), c.countAfter);
        EXPECT_EQ(b.GetDeviceOrder(), c.orderAfter);
        EXPECT_EQ(b.GetStripeSize(), 1024);
        EXPECT_EQ(Writes(), 0);  // nothing reaches the bridge before "Apply Changes"
    }
}

TEST_F(ConfigEditorTest, RaidConfigCancelledChangesNothing) {
    StartWith();
    auto editor = Open();
    // Taken as a copy: a reference could follow later changes to the block, and the comparison
    // would then pass whatever Cancel did.
    const ConfigBlock before = editor->Block();
    modal_.Then([](Dialog& d) {
        d.Choose(rd::kTypeList, 1);
        d.Type(rd::kDriveCount, "2");
        d.Click(Dialog::IdCancel);
    });
    ASSERT_TRUE(editor->Click(kRaid));
    EXPECT_TRUE(std::equal(before.Data(), before.Data() + 512, editor->Block().Data()));
}

// --- The whole road on the simulated bridge.

TEST_F(ConfigEditorTest, ASpanOfTwoDrivesReachesTheBridgeWithAFreshChecksum) {
    StartWith();
    CConfigEditor editor;
    // AttachDevice returns 1 when the bridge is accepted and 0 when it is refused.
    ASSERT_EQ(editor.AttachDevice(Bridge()), 1);
    // Scripts are used in the order in which the dialogs open. This one belongs to the editor; its
    // click on kRaid opens the second dialog and returns after the script below has closed it, so
    // Apply already sees the RAID results.
    modal_.Then([](Dialog& d) {
        ASSERT_TRUE(d.Click(kRaid));
        ASSERT_TRUE(d.Click(kApply));
        d.Click(kClose);
    });
    modal_.Then([](Dialog& raid) {
        EXPECT_EQ(raid.Text(rd::kTypeList), "None RAID");
        ASSERT_TRUE(raid.Choose(rd::kTypeList, 1));
        // The count starts at 0 under no RAID, and two steps up bring it to the two drives needed
        // for the span.
        EXPECT_EQ(raid.Text(rd::kDriveCount), "0");
        raid.UpDown(rd::kUpDown)->UpButton()->click();
        raid.UpDown(rd::kUpDown)->UpButton()->click();
        EXPECT_EQ(raid.Text(rd::kDriveCount), "2");
        // Slot 1 holds 1 and slot 2 holds 2, so the order byte becomes 1 + 4 * 2 = 0x09.
        ASSERT_TRUE(raid.Choose(rd::kSlot1, 1));
        ASSERT_TRUE(raid.Choose(rd::kSlot2, 2));
        raid.Click(Dialog::IdOk);
    });
    EXPECT_EQ(editor.DoModal(), Dialog::IdOk);
    EXPECT_TRUE(modal_.AllPlayed());
    // Template 140 is the editor and 144 the RAID dialog, listed in the order they were opened.
    EXPECT_EQ(modal_.Ran(), (std::vector<int>{140, 144}));
    EXPECT_EQ(Said(), (std::vector{kUpdated}));

    const ConfigBlock b = OnBridge();
    EXPECT_EQ(b.GetRaidType(), 0x40);
    EXPECT_EQ(b.GetRaidDriveCount(), 2);
    EXPECT_EQ(b.GetDeviceOrder(), 0x09);
    EXPECT_EQ(b.GetStripeSize(), 4096);
    // The last of the 512 bytes is the checksum. The RAID fields have changed, so a byte carried
    // over from the old block could no longer be relied on to match.
    EXPECT_EQ(b.Data()[511], b.ComputeChecksum());
    EXPECT_EQ(b.GetVendorText(), "Tevano");  // the rest as it was
    EXPECT_TRUE(Bridge().ConfigValid());
}

TEST_F(ConfigEditorTest, AStepOfTheWaitTimeIsWrittenByApply) {
    StartWith();
    CConfigEditor editor;
    ASSERT_EQ(editor.AttachDevice(Bridge()), 1);
    modal_.Then([](Dialog& d) {
        ASSERT_TRUE(d.Click(kAdvanced));
        ASSERT_TRUE(d.Click(kApply));
        d.Click(kClose);
    });
    modal_.Then([](Dialog& adv) {
        // Three steps from the sample's 5 give the 8 expected on the bridge.
        for (int i = 0; i < 3; ++i) adv.UpDown(ad::kWaitTimeUpDown)->UpButton()->click();
        adv.Click(Dialog::IdOk);
    });
    EXPECT_EQ(editor.DoModal(), Dialog::IdOk);
    EXPECT_EQ(Said(), (std::vector{kUpdated}));
    EXPECT_EQ(OnBridge().GetStartWaitTime(), 8);
    EXPECT_EQ(OnBridge().Data()[511], OnBridge().ComputeChecksum());
}

TEST_F(ConfigEditorTest, CloseWithoutApplyWritesNothing) {
    StartWith();
    const ConfigBlock before = OnBridge();
    CConfigEditor editor;
    ASSERT_EQ(editor.AttachDevice(Bridge()), 1);
    // The RAID dialog is accepted with OK, so the editor's block has changed when Close is
    // clicked. The change is dropped with the editor because Apply was not clicked.
    modal_.Then([](Dialog& d) {
        ASSERT_TRUE(d.Click(kRaid));
        d.Click(kClose);
    });
    modal_.Then([](Dialog& raid) {
        raid.Choose(rd::kTypeList, 1);
        raid.Type(rd::kDriveCount, "2");
        raid.Choose(rd::kSlot2, 2);
        raid.Click(Dialog::IdOk);
    });
    EXPECT_EQ(editor.DoModal(), Dialog::IdOk);
    EXPECT_EQ(Writes(), 0);
    EXPECT_TRUE(std::equal(before.Data(), before.Data() + 512, OnBridge().Data()));
    EXPECT_TRUE(prompt_.Said().empty());
}

TEST_F(ConfigEditorTest, AFailedReadBackIsReportedAndTheBridgeIsRefusedUntilARescan) {
    StartWith();
    // Makes the simulated bridge return a different byte 100 when the written configuration is
    // read back, so the write fails at its verification step.
    transport_->Modify("a", [](sim::SimulatedBridge& b) { b.faults.readbackDiffersAt = 100; });
    auto editor = Open();
    ASSERT_TRUE(editor->Click(kApply));
    // The system's words, then the reason on the line below.
    EXPECT_EQ(Said(),
              (std::vector{std::pair{
                  kWriteFailed.first + "\nThe configuration read back from the bridge differed at byte 100.",
                  MessageIcon::Error}}));
    EXPECT_FALSE(editor->IsEnded());  // the editor stays open and may try again
    EXPECT_FALSE(Bridge().ConfigValid());

    CConfigEditor again;
    // Asked twice to show that the refusal lasts and is not used up by the first attempt. The
    // rescan below is what makes the bridge acceptable again.
    EXPECT_EQ(again.AttachDevice(Bridge()), 0);
    EXPECT_EQ(again.AttachDevice(Bridge()), 0);

    doc_->Rescan();
    CConfigEditor afterRescan;
    EXPECT_EQ(afterRescan.AttachDevice(Bridge()), 1);
}

// The block's texts are 8-bit; opening the editor and applying without typing must write back
// exactly the bytes read, for every byte value a text can hold (all but 00h, which ends it; the
// ends of each text keep a letter, since blanks there are not part of the text).
TEST_F(ConfigEditorTest, ApplyWithoutTypingWritesEveryTextByteBackAsItWasRead) {
    std::vector<std::uint8_t> values;
    // The counter is an int because an 8-bit one would wrap from FFh to 00h and the loop would not
    // end.
    for (int v = 0x01; v <= 0xFF; ++v) values.push_back(static_cast<std::uint8_t>(v));
    std::size_t next = 0;
    // The first and last characters stay 'A' and the rest take the next unused values, so a vendor
    // text of width 8 uses up six. The position in next is shared between calls, and the modulo
    // starts over at 01h when the last texts need more values than are left.
    auto text = [&](std::size_t width) {
        std::string t(width, 'A');
        for (std::size_t i = 1; i + 1 < width; ++i) t[i] = static_cast<char>(values[next++ % values.size()]);
        return t;
    };
    // Runs until each of the 255 values has been placed in a text at least once.
    while (next < values.size()) {
        const std::string vendor = text(ConfigBlock::kVendorTextWidth);
        const std::string master = text(ConfigBlock::kModelTextWidth);
        const std::string slave = text(ConfigBlock::kModelTextWidth);
        SCOPED_TRACE("values up to " + std::to_string(next));
        StartWith([&](ConfigBlock& b) {
            b.SetVendorText(vendor);
            b.SetMasterModelText(master);
            b.SetSlaveModelText(slave);
        });
        const ConfigBlock before = OnBridge();
        auto editor = Open();
        prompt_.Clear();
        ASSERT_TRUE(editor->Click(kApply));
        EXPECT_EQ(Said(), (std::vector{kUpdated}));
        const ConfigBlock after = OnBridge();
        // Compares the whole block, not just the texts, so a side effect of Apply on another field
        // or on the checksum is caught and named by its byte.
        for (std::size_t i = 0; i < 512; ++i) {
            ASSERT_EQ(after.Data()[i], before.Data()[i]) << "byte " << i << " changed";
        }
        // Guards the comparison above: had the setup cut the text short, before and after would
        // still agree.
        ASSERT_EQ(after.GetVendorText(), vendor);
    }
}

TEST(ControlRefreshFor, ShowsTheSourceFlags) {
    // The refresh members are the flags turned round: a clear flag gives true. In the third row
    // the vendor flag alone is set, and just the first two members become false.
    const struct {
        bool vendorFrom, modelFrom, chipFrom;
        ControlRefresh expected;
    } cases[] = {
        {false, false, false, {true, true, true, true, true}},
        {true, true, true, {false, false, false, false, false}},
        {true, false, false, {false, false, true, true, true}},
        {false, true, true, {true, true, false, false, false}},
    };
    for (const auto& c : cases) {
        // A fresh set of values for each row, so nothing but the three flags differs between rows.
        // No dialog is needed, since the function works from the values alone.
        WorkingValues v;
        v.VendorTextFrom = c.vendorFrom;
        v.ModelTextFrom = c.modelFrom;
        v.ChipIDHiFrom = c.chipFrom;
        EXPECT_EQ(ControlRefreshFor(v), c.expected) << c.vendorFrom << c.modelFrom << c.chipFrom;
    }
}

}  // namespace
}  // namespace quillon::ui
