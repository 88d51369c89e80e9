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
