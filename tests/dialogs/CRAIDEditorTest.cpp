// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QComboBox>
#include <QToolButton>

#include "tests/support/RaidControlsOfType.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/dialogs/CRAIDEditor.h"
#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/UpDownControl.h"

namespace quillon::ui {
namespace {

namespace rd = raid_id;

constexpr int NA = kSlotNotApplicable;
const char kOrder[] = "Invalid Device Order: the selected devices must be different with each other!";

// Supplies a scripted prompt and modal runner in place of real windows. services_ holds pointers
// to both, so it is declared last and destroyed first. No file chooser is installed.
class RaidEditorTest : public ::testing::Test {
  protected:
    // Runs a dialog holding `values` with the user's actions, then OK unless they ended it.
    int Run(CRAIDEditor& dlg, const RaidValues& values, std::function<void(Dialog&)> user) {
        dlg.SetValues(values);
        // Queues the script that DoModal will run, so it has to come before that call. If the
        // user's actions already ended the dialog, OK is not pressed. If OK is refused the dialog
        // stays open, and the tests then expect -1 from DoModal.
        modal_.Then([user](Dialog& d) {
            user(d);
            if (!d.IsEnded()) d.Click(Dialog::IdOk);
        });
        return dlg.DoModal();
    }

    testing::ScriptedPrompt prompt_;
    testing::ScriptedModalRunner modal_;
    ScopedServices services_{&prompt_, nullptr, &modal_};
};

TEST_F(RaidEditorTest, EveryControlIsCreatedEnabledWithItsItems) {
    CRAIDEditor dlg;
    EXPECT_EQ(dlg.windowTitle().toStdString(), "RAID Config");
    ASSERT_EQ(dlg.Controls().size(), 20u);
    for (QWidget* w : dlg.Controls()) EXPECT_TRUE(w->isEnabled()) << dlg.IdOf(w);
    ASSERT_EQ(dlg.ComboBox(rd::kTypeList)->count(), 2);
    EXPECT_EQ(dlg.ComboBox(rd::kTypeList)->itemText(1).toStdString(), "Span");
    for (int id : {rd::kSlot1, rd::kSlot2, rd::kSlot3, rd::kSlot4}) {
        // Four drive positions and "N/A" at index 4. A slot value is the index in this list:
        // choosing entry 3 in a later test is read back as 3.
        ASSERT_EQ(dlg.ComboBox(id)->count(), 5) << id;
        EXPECT_EQ(dlg.ComboBox(id)->itemText(2).toStdString(), "Channel 1, Master");
        EXPECT_EQ(dlg.ComboBox(id)->itemText(4).toStdString(), "N/A");
    }
}

TEST_F(RaidEditorTest, OpensWithTheControlsOfItsTypeAndTheStoredValues) {
    for (const auto& c : test::kRaidTypeCases) {
        SCOPED_TRACE(c.type);
        CRAIDEditor dlg;
        // The values are set before Create, so the test sees how the dialog opens and not how it
        // reacts to a later choice of type.
        dlg.SetValues(test::RaidShownValues(c.type));
        dlg.Create();
        test::ExpectRaidControlsOfType(dlg, c);
        EXPECT_EQ(dlg.Selection(rd::kSlot2), 1);
        EXPECT_TRUE(dlg.IsEnabled(rd::kDriveCount));
        EXPECT_TRUE(dlg.IsEnabled(rd::kDriveCountLabel));
    }
}

TEST_F(RaidEditorTest, ChoosingNoneRaidShowsNoDrivesAndDisablesTheRest) {
    CRAIDEditor dlg;
    // Starts with 4 drives, a stripe size and four different slots, so the 0 and the disabled
    // controls below can only come from choosing the first type.
    dlg.SetValues({kRaidSpan, 4, "1024", {0, 1, 2, 3}});
    dlg.Create();
    ASSERT_TRUE(dlg.Choose(rd::kTypeList, 0));
    EXPECT_EQ(dlg.Text(rd::kDriveCount), "0");
    EXPECT_TRUE(dlg.IsReadOnly(rd::kDriveCount));
    for (int id :
         {rd::kUpDown, rd::kStripeLabel, rd::kStripeSize, rd::kBytesLabel, rd::kSlot1Label, rd::kSlot2Label,
          rd::kSlot3Label, rd::kSlot4Label, rd::kSlot1, rd::kSlot2, rd::kSlot3, rd::kSlot4}) {
        EXPECT_FALSE(dlg.IsEnabled(id)) << id;
    }
    // And back: "Span" keeps the 0 drives.
    ASSERT_TRUE(dlg.Choose(rd::kTypeList, 1));
    EXPECT_EQ(dlg.Text(rd::kDriveCount), "0");
    EXPECT_FALSE(dlg.IsReadOnly(rd::kDriveCount));
    EXPECT_TRUE(dlg.IsEnabled(rd::kSlot4));
}

TEST_F(RaidEditorTest, ASpanFromNoneRaidIsRefusedUntilTheDrivesAreCounted) {
    CRAIDEditor dlg;
    // Choosing the second type leaves the count at 0, so the OK that Run presses is refused with
    // the device order message and the dialog stays open.
    EXPECT_EQ(Run(dlg, {}, [](Dialog& d) { d.Choose(rd::kTypeList, 1); }), -1);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kOrder});

    prompt_.Clear();
    // The same dialog runs again from empty values. The count goes from 0 to 1, where OK is
    // refused, then to 2; slot 2 becomes 3, and the OK that Run adds is accepted.
    const int result = Run(dlg, {}, [](Dialog& d) {
        d.Choose(rd::kTypeList, 1);
        d.UpDown(rd::kUpDown)->UpButton()->click();
        d.Click(Dialog::IdOk);  // 1 drive: refused
        d.UpDown(rd::kUpDown)->UpButton()->click();
        d.Choose(rd::kSlot2, 3);
    });
    EXPECT_EQ(result, Dialog::IdOk);
    // One message for two presses of OK shows that only the first was refused.
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kOrder});
    // Slots 3 and 4 still hold 0, the same as slot 1. With 2 drives that is no repeat, because
    // only the slots in use are compared.
    EXPECT_EQ(dlg.Values(), (RaidValues{kRaidSpan, 2, "", {0, 3, 0, 0}}));
}

TEST_F(RaidEditorTest, TheUpDownControlStaysWithinOneToFour) {
    CRAIDEditor dlg;
    dlg.SetValues({kRaidSpan, 4, "", {0, 1, 2, 3}});
    dlg.Create();
    dlg.UpDown(rd::kUpDown)->UpButton()->click();
    EXPECT_EQ(dlg.Text(rd::kDriveCount), "4");
    // From 4, three clicks reach 1 and the last two must change nothing.
    for (int i = 0; i < 5; ++i) dlg.UpDown(rd::kUpDown)->DownButton()->click();
    EXPECT_EQ(dlg.Text(rd::kDriveCount), "1");
}

// Each refusal shows its message in an error box, keeps the dialog open and moves the focus only
// where a control is named.
TEST_F(RaidEditorTest, OkRefusesInOrderWithItsFocusRules) {
    const char kTooMany[] = "No more than 4 drives are allowed!";
    const char kSmall[] = "Invalid stripe size: Stripe size must be greater than 128 bytes!";
    const char kPow2[] = "Invalid stripe size: Stripe size must be power of 2!";
    const char kLarge[] = "Invalid stripe size: Stripe size must be smaller than 65536 bytes!";
    // Types are plain numbers here: 1 is a span, 2 is 41h, 3 is 43h and 4 is 42h. The first case
    // also repeats a slot, so its message proves that the count is checked before the order. The
    // stripe cases separate the checks: 64 is a power of 2 but too small, 3000 is large enough but
    // no power of 2, and 65536 is a power of 2 but too large. 128 and 32768 are accepted. Type 42h
    // accepts a stripe of 1, so its stripe size is not checked.
    const struct {
        const char* what;
        RaidValues values;
        const char* count;   // typed into rd::kDriveCount when not null
        const char* stripe;  // typed into rd::kStripeSize when not null
        const char* refusal;
        int focus;  // 0: stays where it was (on the type list)
    } cases[] = {
        {"5 drives before anything else",
         {1, 2, "", {0, 0, NA, NA}},
         "5",
         nullptr,
         kTooMany,
         rd::kDriveCount},
        {"not a number",
         {1, 2, "", {0, 2, NA, NA}},
         "two",
         nullptr,
         "Please enter an integer.",
         rd::kDriveCount},
        {"span of 1", {1, 1, "", {0, NA, NA, NA}}, nullptr, nullptr, kOrder, 0},
        {"span with N/A", {1, 2, "", {0, NA, NA, NA}}, nullptr, nullptr, kOrder, 0},
        {"span with a repeat", {1, 4, "", {0, 1, 2, 1}}, nullptr, nullptr, kOrder, 0},
        {"span of 4", {1, 4, "", {3, 2, 1, 0}}, nullptr, nullptr, nullptr, 0},
        // A stored 41h-43h keeps its type and its own checks.
        {"43h: 64 bytes", {3, 2, "512", {0, 2, NA, NA}}, nullptr, "64", kSmall, rd::kStripeSize},
        {"43h: 3000 bytes", {3, 2, "512", {0, 2, NA, NA}}, nullptr, "3000", kPow2, rd::kStripeSize},
        {"41h: 65536 bytes", {2, 2, "512", {0, 2, NA, NA}}, nullptr, "65536", kLarge, rd::kStripeSize},
        {"41h: no digits", {2, 2, "512", {0, 2, NA, NA}}, nullptr, "many", kSmall, rd::kStripeSize},
        {"41h: 128 bytes", {2, 2, "512", {0, 2, NA, NA}}, nullptr, "128", nullptr, 0},
        {"43h: 32768 bytes", {3, 3, "512", {0, 2, 1, NA}}, nullptr, "32768", nullptr, 0},
        {"42h: same slots", {4, 2, "1", {1, 1, NA, NA}}, nullptr, nullptr, kOrder, 0},
        {"42h: any stripe", {4, 2, "1", {1, 3, NA, NA}}, nullptr, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompt_.Clear();
        CRAIDEditor dlg;
        const int result = Run(dlg, c.values, [&](Dialog& d) {
            // Puts the focus on a control that no refusal names, so a focus that stayed can be
            // told from one that was moved.
            d.Focus(rd::kTypeList);
            if (c.count) {
                // A failed assertion leaves only this lambda; Run still presses OK afterwards.
                ASSERT_TRUE(d.Type(rd::kDriveCount, c.count));
            }
            if (c.stripe) {
                ASSERT_TRUE(d.Type(rd::kStripeSize, c.stripe));
            }
        });
        if (!c.refusal) {
            EXPECT_EQ(result, Dialog::IdOk);
            EXPECT_TRUE(prompt_.Said().empty());
            // Only the type is compared, since a typed stripe size rightly makes the other values
            // differ from the stored ones.
            EXPECT_EQ(dlg.Values().Type, c.values.Type);
            continue;
        }
        EXPECT_EQ(result, -1);
        // Exactly one message: the first check that fails ends the attempt, even when later ones
        // would fail too.
        EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{c.refusal});
        EXPECT_EQ(prompt_.LastIcon(), MessageIcon::Error);
        EXPECT_EQ(dlg.FocusedId(), c.focus ? c.focus : rd::kTypeList);
    }
}

TEST_F(RaidEditorTest, CancelReadsNothing) {
    CRAIDEditor dlg;
    const RaidValues stored{kRaidSpan, 2, "512", {0, 2, NA, NA}};
    dlg.SetValues(stored);
    modal_.Then([](Dialog& d) {
        // 9 is above the limit of 4, so OK would refuse it. Cancel must neither complain nor read
        // it, and the stored 2 remains.
        d.Type(rd::kDriveCount, "9");
        d.Click(Dialog::IdCancel);
    });
    EXPECT_EQ(dlg.DoModal(), Dialog::IdCancel);
    EXPECT_EQ(dlg.Values().DriveCount, 2);
    EXPECT_TRUE(prompt_.Said().empty());
}

// Checks the rules without a dialog, in the two steps the code uses: from type to allowance, then
// from allowance to control states.
TEST(RaidControlStatesFor, EachTypeEnablesWhatItAllows) {
    const struct {
        int type;
        RaidControlStates states;
    } cases[] = {
        {kRaidNone, {true, false, false, false, false}},  {kRaidSpan, {false, true, false, true, true}},
        {kRaidType41, {true, false, true, true, false}},  {kRaidType43, {false, true, true, true, true}},
        {kRaidType42, {true, false, false, true, false}},
    };
    for (const auto& c : cases) {
        const auto allows = RaidAllowanceOf(c.type);
        // Must come before the dereference below: a type without an allowance would leave nothing
        // to read.
        ASSERT_TRUE(allows) << c.type;
        EXPECT_EQ(RaidControlStatesFor(*allows), c.states) << c.type;
    }
}

}  // namespace
}  // namespace quillon::ui
