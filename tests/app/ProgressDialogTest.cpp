// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "ui/app/CProgressDialog.h"
#include "ui/app/InputBlocker.h"

namespace quillon::ui {
namespace {

TEST(ProgressDialogTest, IsTemplate141WithAFreshBarAndNoCloseBox) {
    CProgressDialog dlg;

    EXPECT_EQ(dlg.TemplateId(), 141);
    EXPECT_EQ(dlg.windowTitle(), "Download In Progress ...");
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dlg.parentWidget(), nullptr);
    EXPECT_EQ(dlg.Progress(CProgressDialog::IdProgress), &dlg.Bar());
    int lower = -1, upper = -1;
    dlg.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(dlg.GetPos(), 0);
    EXPECT_EQ(dlg.Bar().geometry(), dlg.Units().ToPixels(DluRect{7, 7, 205, 16}));
}

TEST(ProgressDialogTest, StepsLikeAProgressControlAndStartsOverPastTheEnd) {
    CProgressDialog dlg;
    dlg.SetStep(30);
    std::vector<int> positions;
    for (int i = 0; i < 4; ++i) {
        dlg.StepIt();
        positions.push_back(dlg.GetPos());
    }
    EXPECT_EQ(positions, (std::vector<int>{30, 60, 90, 0}));
}

TEST(ProgressDialogTest, StaysUpThroughOkAndCancelUntilTheDownloadClosesIt) {
    CProgressDialog dlg;
    dlg.Show();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(InputBlocker::Active());

    dlg.SendCommand(Dialog::IdCancel);
    dlg.SendCommand(Dialog::IdOk);
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible());

    dlg.Close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(InputBlocker::Active());
}

}  // namespace
}  // namespace quillon::ui
