// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "tests/support/AdvancedOptionsChecks.h"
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
    // The lists' last entries, as the shared check counts them.
    const struct {
        int id;
        const char* last;
    } lists[] = {{ad::kMasterPIO, "PIO 4"},  {ad::kMasterDMA, "DMA 2"},  {ad::kMasterUDMA, "UDMA 6"},
                 {ad::kSlavePIO, "PIO 4"},   {ad::kSlaveDMA, "DMA 2"},   {ad::kSlaveUDMA, "UDMA 6"},
                 {ad::kReadPayload, "4096"}, {ad::kWritePayload, "4096"}};
    for (const auto& l : lists) {
        QComboBox* box = dlg.ComboBox(l.id);
        EXPECT_EQ(box->itemText(box->count() - 1).toStdString(), l.last) << l.id;
    }
    EXPECT_EQ(dlg.ComboBox(ad::kReadPayload)->itemText(0).toStdString(), "512");
    test::ExpectOnlyTheWaitTimeIsUsable(dlg, [&dlg](int id) { return dlg.ComboBox(id)->count(); });
}

TEST_F(AdvancedEditorTest, EntriesAreShownAndReadBackAsSelections) {
    test::ExpectEntriesShownAndReadBack(modal_);
}

TEST_F(AdvancedEditorTest, OkRefusesAWaitTimeThatIsNoIntegerOrOutsideTheRange) {
    test::ExpectOkChecksTheWaitTime(prompt_, modal_);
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

// The same steps by the Qt controls: the keys in the edit, clicks on the arrow buttons.
TEST_F(AdvancedEditorTest, TheWaitTimeStepsByTheArrowsAndKeys) {
    test::ExpectTheWaitTimeStepsByTheArrowsAndKeys(
        prompt_, modal_, [](Dialog&) {},
        [](Dialog& d, bool up) { QTest::keyClick(d.Control(ad::kWaitTime), up ? Qt::Key_Up : Qt::Key_Down); },
        [](Dialog& d, bool up) {
            auto* arrows = dynamic_cast<UpDownControl*>(d.Control(ad::kWaitTimeUpDown));
            ASSERT_NE(arrows, nullptr);
            QTest::mouseClick(up ? arrows->UpButton() : arrows->DownButton(), Qt::LeftButton);
        });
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
