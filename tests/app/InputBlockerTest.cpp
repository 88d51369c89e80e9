// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>

#include "ui/app/InputBlocker.h"

namespace quillon::ui {
namespace {

// Sends the same button clicks before, during and after the life of an InputBlocker, plus a Space
// key while it lives. The first click proves that the button reacts at all; processEvents after
// the reset would deliver input that had merely been queued, so an unchanged count shows it was
// dropped.
TEST(InputBlockerTest, DropsTheUserInputWhileItLivesAndKeepsNoneForLater) {
    QPushButton button("Rescan 1394 Bus");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(clicks, 1);

    auto blocker = std::make_unique<InputBlocker>();
    EXPECT_TRUE(InputBlocker::Active());
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);

    blocker.reset();
    EXPECT_FALSE(InputBlocker::Active());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);  // nothing was kept for later
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace quillon::ui
