// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/UpDownControl.h"

namespace quillon::ui {
namespace {

namespace ad = advanced_id;

class AdvancedEditorTest : public ::testing::Test {
  protected:
    testing::ScriptedPrompt prompt_;
    testing::ScriptedModalRunner modal_;
    ScopedServices services_{&prompt_, nullptr, &modal_};
};

TEST_F(AdvancedEditorTest, OnlyTheUpDownControlIsUsable) {
    CAdvancedEditor dlg;
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Advanced Options");
    for (int id : {ad::kMasterPIO, ad::kMasterDMA, ad::kMasterUDMA, ad::kSlavePIO, ad::kSlaveDMA,
                   ad::kSlaveUDMA, ad::kReadPayload, ad::kWritePayload})
        EXPECT_FALSE(dlg.IsEnabled(id)) << id;
    for (int id : {ad::kWaitTimeUpDown, 1, 2}) EXPECT_TRUE(dlg.IsEnabled(id)) << id;
    // The wait time's edit is read-only rather than disabled, so that its up-down works and the
    // keyboard reaches it: nothing can be typed into it.
    EXPECT_TRUE(dlg.IsEnabled(ad::kWaitTime));
    EXPECT_TRUE(dlg.IsReadOnly(ad::kWaitTime));
    EXPECT_FALSE(dlg.Type(ad::kWaitTime, "9"));
    const struct {
        int id;
        int count;
        const char* last;
    } lists[] = {{ad::kMasterPIO, 5, "PIO 4"},   {ad::kMasterDMA, 3, "DMA 2"},
                 {ad::kMasterUDMA, 7, "UDMA 6"}, {ad::kSlavePIO, 5, "PIO 4"},
                 {ad::kSlaveDMA, 3, "DMA 2"},    {ad::kSlaveUDMA, 7, "UDMA 6"},
                 {ad::kReadPayload, 15, "4096"}, {ad::kWritePayload, 15, "4096"}};
    for (const auto& l : lists) {
        ASSERT_EQ(dlg.ComboBox(l.id)->count(), l.count) << l.id;
        EXPECT_EQ(dlg.ComboBox(l.id)->itemText(l.count - 1).toStdString(), l.last) << l.id;
    }
    EXPECT_EQ(dlg.ComboBox(ad::kReadPayload)->itemText(0).toStdString(), "512");

    dlg.Create();
    EXPECT_EQ(dlg.UpDown(ad::kWaitTimeUpDown)->Lower(), 2);
    EXPECT_EQ(dlg.UpDown(ad::kWaitTimeUpDown)->Upper(), 35);
}

TEST_F(AdvancedEditorTest, EntriesAreShownAndReadBackAsSelections) {
    CAdvancedEditor dlg;
    dlg.SetValues({.WaitTime = 7,
                   .MasterPIO = 3,
                   .MasterDMA = 1,
                   .MasterUDMA = 5,
                   .SlavePIO = 0,
                   .SlaveDMA = 2,
                   .SlaveUDMA = 6,
                   .ReadPayload = 14,
                   .WritePayload = 15});  // no such entry
    modal_.Then([](Dialog& d) {
        EXPECT_EQ(d.Text(ad::kWaitTime), "7");
        EXPECT_EQ(d.Text(ad::kMasterPIO), "PIO 3");
        EXPECT_EQ(d.Text(ad::kSlaveUDMA), "UDMA 6");
        EXPECT_EQ(d.Text(ad::kReadPayload), "4096");
        EXPECT_EQ(d.Selection(ad::kWritePayload), -1);
        d.Click(Dialog::IdOk);
    });
    ASSERT_EQ(dlg.DoModal(), Dialog::IdOk);
    EXPECT_EQ(dlg.Values(), (AdvancedValues{7, 3, 1, 5, 0, 2, 6, 14, -1}));
}

// The wait time is the one value OK checks. The edit is made writable here so that any text can be
// put in; in the dialog only the up-down control writes to it.
TEST_F(AdvancedEditorTest, OkRefusesAWaitTimeThatIsNoIntegerOrOutsideTheRange) {
    const struct {
        const char* text;
        const char* refusal;  // nullptr: accepted
        int value;
    } cases[] = {
        {"abc", "Please enter an integer.", 0},
        {"", "Please enter an integer.", 0},
        {"1", "Please enter an integer between 2 and 35.", 0},
        {"36", "Please enter an integer between 2 and 35.", 0},
        {"2", nullptr, 2},
        {" 35 ", nullptr, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompt_.Clear();
        CAdvancedEditor dlg;
        dlg.SetValues({.WaitTime = 5});
        modal_.Then([&](Dialog& d) {
            d.SetReadOnly(ad::kWaitTime, false);
            ASSERT_TRUE(d.Type(ad::kWaitTime, c.text));
            d.Click(Dialog::IdOk);
        });
        const int result = dlg.DoModal();
        if (c.refusal) {
            EXPECT_EQ(result, -1);  // still open
            EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(prompt_.LastIcon(), MessageIcon::Error);
            EXPECT_EQ(dlg.FocusedId(), ad::kWaitTime);
        } else {
            EXPECT_EQ(result, Dialog::IdOk);
            EXPECT_TRUE(prompt_.Said().empty());
            EXPECT_EQ(dlg.Values().WaitTime, c.value);
        }
    }
}

// A keyboard-only user: Tab stops at the wait time and Up and Down step it; a stored value outside
// the range is brought into it by the first step, so OK is never blocked for good.
TEST_F(AdvancedEditorTest, TheKeyboardReachesTheWaitTimeAndStepsItIntoTheRange) {
    CAdvancedEditor dlg;
    dlg.SetValues({.WaitTime = 50});
    modal_.Then([](Dialog& d) {
        QWidget* edit = d.Control(ad::kWaitTime);
        EXPECT_TRUE(edit->focusPolicy() & Qt::TabFocus);
        // The stops in Tab's order from the first: the wait time comes before OK.
        std::vector<int> stops;
        for (QWidget* w = d.nextInFocusChain(); w && w != &d; w = w->nextInFocusChain())
            if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && d.IdOf(w) > 0)
                stops.push_back(d.IdOf(w));
        EXPECT_EQ(stops, (std::vector<int>{ad::kWaitTime, Dialog::IdOk, Dialog::IdCancel}));
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(d.Text(ad::kWaitTime), "35");
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        EXPECT_EQ(d.Text(ad::kWaitTime), "33");
        d.Click(Dialog::IdOk);
    });
    EXPECT_EQ(dlg.DoModal(), Dialog::IdOk);
    EXPECT_TRUE(prompt_.Said().empty());
    EXPECT_EQ(dlg.Values().WaitTime, 33);
}

TEST_F(AdvancedEditorTest, CancelReadsNothing) {
    CAdvancedEditor dlg;
    dlg.SetValues({.WaitTime = 5, .ReadPayload = 6});
    modal_.Then([](Dialog& d) {
        d.UpDown(ad::kWaitTimeUpDown)->UpButton()->click();
        EXPECT_EQ(d.Text(ad::kWaitTime), "6");
        d.Click(Dialog::IdCancel);
    });
    EXPECT_EQ(dlg.DoModal(), Dialog::IdCancel);
    EXPECT_EQ(dlg.Values().WaitTime, 5);
}

}  // namespace
}  // namespace quillon::ui
