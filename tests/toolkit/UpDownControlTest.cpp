// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <string>

#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/UpDownControl.h"
#include "ui/toolkit/qt/EditControl.h"

namespace quillon::ui {
namespace {

// Puts an up-down control and its buddy edit into a real two-control dialog and checks the number
// the edit shows after steps by method call, arrow button or arrow key. The edit's text and the
// control's last position work together. A step starts from the text when that is a number, even
// one outside the range, and from the last position otherwise. The result is held to the range and
// written back to the edit, which is where the tests read it.
constexpr int kBuddy = 1032;
constexpr int kArrows = 1031;

DialogTemplate WaitTimeTemplate() {
    using K = ControlKind;
    // No field here links the two controls; the edit just comes directly before the up-down, so
    // keep that order when adding controls.
    return DialogTemplate{
        .id = 902,
        .caption = "Wait",
        .cx = 150,
        .cy = 40,
        .controls =
            {
                {.id = kBuddy,
                 .kind = K::Edit,
                 .rect = {101, 16, 31, 14},
                 .style = style::AutoHScroll | style::Border},
                {.id = kArrows,
                 .kind = K::UpDown,
                 .rect = {133, 16, 8, 14},
                 .style = style::ArrowKeys | style::AlignRight | style::SetBuddyInt},
            },
    };
}

class UpDownControlTest : public ::testing::Test {
  protected:
    // Both accessors dereference the lookup directly, so the ids must stay in the template with
    // these kinds.
    UpDownControl& Arrows() { return *dlg_.UpDown(kArrows); }
    EditControl& Buddy() { return *dlg_.Edit(kBuddy); }

    Dialog dlg_{WaitTimeTemplate()};
};

TEST_F(UpDownControlTest, StepsFromTheBuddysNumberAndStaysWithinTheRange) {
    enum Action { Up, Down };
    struct Case {
        int lower, upper;
        const char* buddy;
        Action action;
        const char* expected;
    };
    // A value outside the range lands on the nearest limit, not one step past it: "0" up in 2..35
    // gives 2, not 3, and "-3" up in 1..4 gives 1. Up means towards the upper value, so with 35..2
    // it takes 10 to 9.
    const Case cases[] = {
        {2, 35, "10", Up, "11"}, {2, 35, "10", Down, "9"},
        {2, 35, " 7 ", Up, "8"}, {2, 35, "35", Up, "35"},  // cannot go higher than the top
        {2, 35, "2", Down, "2"},                           // nor lower than the bottom
        {2, 35, "0", Up, "2"},                             // outside the range: the first step brings it in
        {2, 35, "0", Down, "2"}, {2, 35, "99", Down, "35"},
        {2, 35, "99", Up, "35"}, {35, 2, "10", Up, "9"},  // a range given top first runs the other way
        {1, 4, "-3", Up, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buddy) + (c.action == Up ? " up" : " down"));
        Arrows().SetRange(c.lower, c.upper);
        Buddy().SetText(c.buddy);
        c.action == Up ? Arrows().StepUp() : Arrows().StepDown();
        EXPECT_EQ(Buddy().text().toStdString(), c.expected);
    }
}

TEST_F(UpDownControlTest, ANewControlHasTheWindowsDefaultRange) {
    // The lower value is the larger one, so up counts down: 50 becomes 49.
    EXPECT_EQ(Arrows().Lower(), 100);
    EXPECT_EQ(Arrows().Upper(), 0);
    Buddy().SetText("50");
    Arrows().StepUp();
    EXPECT_EQ(Buddy().text(), "49");
}

TEST_F(UpDownControlTest, SettingTheRangeLeavesTheBuddyAlone) {
    Buddy().SetText("0");
    Arrows().SetRange(2, 35);
    // 0 lies outside 2..35 and still stays as typed; it takes a step to bring it in.
    EXPECT_EQ(Buddy().text(), "0");
}

TEST_F(UpDownControlTest, WithoutANumberInTheBuddyItStepsFromItsLastPosition) {
    Arrows().SetRange(1, 4);
    Arrows().SetPos(3);
    EXPECT_EQ(Buddy().text(), "3");
    Buddy().SetText("many");
    EXPECT_EQ(Arrows().Pos(), 3);
    Arrows().StepUp();
    EXPECT_EQ(Buddy().text(), "4");
}

TEST_F(UpDownControlTest, PosReadsTheBuddyWhenItHoldsANumberInRange) {
    Arrows().SetRange(2, 35);
    Arrows().SetPos(40);
    EXPECT_EQ(Buddy().text(), "35");  // SetPos keeps to the range too
    Buddy().SetText("12");
    // Reading 12 must also make it the last position, since the check below expects 12 and not the
    // 35 left by SetPos.
    EXPECT_EQ(Arrows().Pos(), 12);
    Buddy().SetText("0");
    EXPECT_EQ(Arrows().Pos(), 12);  // out of range: the last position
}

TEST_F(UpDownControlTest, ArrowButtonsAndArrowKeysStep) {
    Arrows().SetRange(2, 35);
    Buddy().SetText("20");
    Arrows().UpButton()->click();
    EXPECT_EQ(Buddy().text(), "21");
    Arrows().DownButton()->click();
    Arrows().DownButton()->click();
    EXPECT_EQ(Buddy().text(), "19");

    // The keys go to the edit, not to the up-down: the ArrowKeys style is what makes them step.
    QTest::keyClick(&Buddy(), Qt::Key_Up);
    EXPECT_EQ(Buddy().text(), "20");
    QTest::keyClick(&Buddy(), Qt::Key_Down);
    QTest::keyClick(&Buddy(), Qt::Key_Down);
    EXPECT_EQ(Buddy().text(), "18");
}

TEST_F(UpDownControlTest, WritesIntoADisabledBuddy) {
    Arrows().SetRange(2, 35);
    dlg_.Enable(kBuddy, false);
    Buddy().SetText("0");
    // A click on a disabled Qt button does nothing, so the arrows have to be enabled for the
    // clicks below to mean anything.
    ASSERT_TRUE(dlg_.IsEnabled(kArrows));
    Arrows().UpButton()->click();
    EXPECT_EQ(Buddy().text(), "2");
    Arrows().UpButton()->click();
    EXPECT_EQ(Buddy().text(), "3");
}

TEST_F(UpDownControlTest, IsEnabledApartFromItsBuddy) {
    Arrows().SetRange(2, 35);
    Buddy().SetText("10");
    dlg_.Enable(kArrows, false);
    EXPECT_TRUE(dlg_.IsEnabled(kBuddy));
    Arrows().UpButton()->click();
    QTest::keyClick(&Buddy(), Qt::Key_Up);
    EXPECT_EQ(Buddy().text(), "10");  // a disabled up-down steps neither by arrow nor by key

    dlg_.Enable(kArrows);
    dlg_.Enable(kBuddy, false);
    EXPECT_TRUE(dlg_.IsEnabled(kArrows));
}

}  // namespace
}  // namespace quillon::ui
