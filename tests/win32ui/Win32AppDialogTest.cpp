// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "ui/app/CAboutDialog.h"
#include "ui/app/CProgressDialog.h"
#include "ui/app/InputBlocker.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

std::string Caption(HWND hwnd) {
    char text[128] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

TEST(Win32AppDialogTest, AboutShowsTheNameAndVersionAndEndsWithOk) {
    testing::ScriptedModalRunner modal;
    ScopedServices services{nullptr, nullptr, &modal};
    CAboutDialog dlg;
    EXPECT_EQ(dlg.TemplateId(), 100);
    EXPECT_EQ(Caption(dlg.Handle()), "About Quillon");
    bool labelFound = false;
    for (HWND child = GetWindow(dlg.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        labelFound = labelFound || Caption(child) == CAboutDialog::kText;
    }
    EXPECT_TRUE(labelFound);
    modal.Then([](Dialog& d) { d.Click(Dialog::IdOk); });
    EXPECT_EQ(dlg.DoModal(), Dialog::IdOk);
}

TEST(Win32AppDialogTest, TheProgressWindowIsTemplate141WithAFreshBarAndNoCloseBox) {
    CProgressDialog dlg;
    EXPECT_EQ(dlg.TemplateId(), 141);
    EXPECT_EQ(Caption(dlg.Handle()), "Download In Progress ...");
    EXPECT_FALSE(GetWindowLongW(dlg.Handle(), GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(GetWindow(dlg.Handle(), GW_OWNER), nullptr);
    EXPECT_EQ(dlg.Progress(CProgressDialog::IdProgress), &dlg.Bar());
    int lower = -1, upper = -1;
    dlg.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(dlg.GetPos(), 0);

    dlg.SetStep(30);
    std::vector<int> positions;
    for (int i = 0; i < 4; ++i) {
        dlg.StepIt();
        positions.push_back(dlg.GetPos());
    }
    EXPECT_EQ(positions, (std::vector<int>{30, 60, 90, 0}));
}

TEST(Win32AppDialogTest, TheProgressWindowStaysUpThroughOkAndCancelUntilTheDownloadClosesIt) {
    CProgressDialog dlg;
    dlg.Show();
    EXPECT_TRUE(IsWindowVisible(dlg.Handle()));
    EXPECT_TRUE(InputBlocker::Active());
    dlg.SendCommand(Dialog::IdCancel);
    dlg.SendCommand(Dialog::IdOk);
    SendMessageW(dlg.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(dlg.Handle()));
    dlg.Close();
    EXPECT_FALSE(IsWindowVisible(dlg.Handle()));
    EXPECT_FALSE(InputBlocker::Active());
}

TEST(Win32AppDialogTest, InputIsDroppedWhileABlockerLives) {
    CAboutDialog dlg;
    ShowWindow(dlg.Handle(), SW_SHOW);
    HWND ok = dlg.Control(Dialog::IdOk);
    auto pressSpace = [&] {
        // Space on a focused button is its click, delivered through the message queue.
        SetFocus(ok);
        PostMessageW(ok, WM_KEYDOWN, VK_SPACE, 0);
        PostMessageW(ok, WM_KEYUP, VK_SPACE, 0xC0000001);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    };
    {
        InputBlocker blocker;
        pressSpace();
        EXPECT_FALSE(dlg.IsEnded());
    }
    pressSpace();
    EXPECT_TRUE(dlg.IsEnded());
}

}  // namespace
}  // namespace quillon::ui
