// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "tests/support/ProgressWindowChecks.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "ui/app/CAboutDialog.h"
#include "ui/app/CProgressDialog.h"
#include "ui/app/InputBlocker.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

// Checks the About box, the download's progress window and the input blocker as native windows,
// asking Win32 itself for captions, styles, owners and icons. A modal run is scripted: the step
// queued with Then plays the user once DoModal opens the dialog. The progress window's behaviour
// is judged by shared checks, which get callbacks where a native answer is needed.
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
    HICON icon = nullptr;  // the picture beside the text: the program's own icon
    // Walks the direct children; the label and the picture are found by text and style, not by id.
    for (HWND child = GetWindow(dlg.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        labelFound = labelFound || Caption(child) == CAboutDialog::kText;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    }
    EXPECT_TRUE(labelFound);
    EXPECT_NE(icon, nullptr);
    modal.Then([](Dialog& d) { d.Click(Dialog::IdOk); });
    EXPECT_EQ(dlg.DoModal(), Dialog::IdOk);
}

TEST(Win32AppDialogTest, TheProgressWindowIsTemplate141WithAFreshBarAndNoCloseBox) {
    CProgressDialog dlg;
    test::ExpectAFreshProgressWindow(dlg);
    EXPECT_EQ(Caption(dlg.Handle()), "Download In Progress ...");
    // WS_SYSMENU is the style that gives a caption its close box.
    EXPECT_FALSE(GetWindowLongW(dlg.Handle(), GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(GetWindow(dlg.Handle(), GW_OWNER), nullptr);
}

TEST(Win32AppDialogTest, TheProgressWindowStepsAndStartsOverPastTheEnd) {
    CProgressDialog dlg;
    test::ExpectStepsStartOverPastTheEnd(dlg);
}

TEST(Win32AppDialogTest, TheProgressWindowStaysUpThroughOkAndCancelUntilTheDownloadClosesIt) {
    CProgressDialog dlg;
    test::ExpectItStaysUpUntilTheDownloadClosesIt(
        dlg, [&dlg] { return IsWindowVisible(dlg.Handle()) != FALSE; },
        [&dlg] { SendMessageW(dlg.Handle(), WM_CLOSE, 0, 0); });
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
        // Empties the queue before returning, so keys pressed under the blocker are used up there
        // and cannot reach the dialog once it is gone.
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
    // The same key press now ends the dialog, which shows that it was the blocker that held it
    // back before.
    pressSpace();
    EXPECT_TRUE(dlg.IsEnded());
}

}  // namespace
}  // namespace quillon::ui
