// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QLabel>

#include "ui/app/CMainFrame.h"
#include "ui/app/InputBlocker.h"

namespace quillon::ui {
namespace {

struct FitCase {
    QSize client;  // before
    QSize form;
    QSize after;
};

// The client fits the form whichever way it was off: a form that grew with the desktop's fonts or
// DPI opens whole, without scroll bars.
TEST(MainFrameTest, FitsTheClientToTheFormBothWays) {
    // clang-format off
    const FitCase cases[] = {
        {{600, 450}, {470, 260}, {470, 260}},  // larger both ways
        {{300, 450}, {470, 260}, {470, 260}},  // narrower
        {{600, 200}, {470, 260}, {470, 260}},  // lower
        {{300, 200}, {470, 260}, {470, 260}},  // smaller both ways
    };
    // clang-format on
    for (const FitCase& c : cases) {
        CMainFrame frame;
        frame.SetView(new QLabel("form"));
        frame.show();
        const QSize chrome = frame.size() - frame.ClientSize();
        frame.resize(c.client + chrome);
        ASSERT_EQ(frame.ClientSize(), c.client);

        frame.FitClientTo(c.form);

        EXPECT_EQ(frame.ClientSize(), c.after) << "client " << c.client.width() << "x" << c.client.height();
    }
}

// At 150 % a window 483 pixels wide is 724.5 device pixels, which the screen can take as 724 and
// give back as 482: the form would scroll by a pixel. A whole scale loses nothing.
TEST(MainFrameTest, AFractionalScaleAsksForAPixelMoreThanItsRoundingCanTake) {
    const struct {
        QSize size;
        qreal scale;
        QSize asked;
    } cases[] = {
        {{483, 241}, 1.5, {484, 242}}, {{484, 242}, 1.25, {485, 243}}, {{605, 326}, 1.75, {606, 327}},
        {{483, 241}, 1.0, {483, 241}}, {{483, 241}, 2.0, {483, 241}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMainFrame::WithRoundingMargin(c.size, c.scale), c.asked)
            << c.size.width() << "x" << c.size.height() << " at " << c.scale;
    }
}

TEST(MainFrameTest, UnknownCommandsAreNotTaken) {
    CMainFrame frame;
    int about = 0;
    frame.MapCommand(CMainFrame::IdAppAbout, [&] { ++about; });

    EXPECT_TRUE(frame.SendCommand(CMainFrame::IdAppAbout));
    EXPECT_FALSE(frame.SendCommand(57600));
    EXPECT_EQ(about, 1);
    EXPECT_EQ(frame.Action(57600), nullptr);
}

TEST(MainFrameTest, StaysOpenWhileWorkRunsBehindAnInputBlocker) {
    CMainFrame frame;
    frame.show();
    {
        InputBlocker blocker;
        EXPECT_FALSE(frame.close());
        EXPECT_TRUE(frame.isVisible());
    }
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
}

}  // namespace
}  // namespace quillon::ui
