// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/support/ProgressWindowChecks.h"
#include "ui/app/CProgressDialog.h"

namespace quillon::ui {
namespace {

// Checks a progress dialog's starting look, its stepping and its closing, partly through shared
// helpers; each test builds its own dialog, so no bar position carries over.
TEST(ProgressDialogTest, IsTemplate141WithAFreshBarAndNoCloseBox) {
    CProgressDialog dlg;
    test::ExpectAFreshProgressWindow(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Download In Progress ...");
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dlg.parentWidget(), nullptr);
    EXPECT_EQ(dlg.Bar().geometry(), dlg.Units().ToPixels(DluRect{7, 7, 205, 16}));
}

TEST(ProgressDialogTest, StepsLikeAProgressControlAndStartsOverPastTheEnd) {
    CProgressDialog dlg;
    test::ExpectStepsStartOverPastTheEnd(dlg);
}

TEST(ProgressDialogTest, StaysUpThroughOkAndCancelUntilTheDownloadClosesIt) {
    CProgressDialog dlg;
    // Visibility goes in as a callback, so the helper can read it again after each action instead
    // of holding one stale value.
    test::ExpectItStaysUpUntilTheDownloadClosesIt(
        dlg, [&dlg] { return dlg.isVisible(); }, [&dlg] { dlg.reject(); });
}

}  // namespace
}  // namespace quillon::ui
