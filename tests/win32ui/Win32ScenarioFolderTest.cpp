// SPDX-License-Identifier: MIT
// A scenario folder's changes as device events on Windows: the change notification handle the
// program waits on, and its own writes left out, driven under Wine.
#include <gtest/gtest.h>
// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
// clang-format on

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "common/WakeSignal.h"
#include "config/ConfigBlock.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/FakeWork.h"
#include "tests/support/ScenarioFolderApp.h"
#include "tests/support/TempFolder.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/GuiClock.h"
#include "ui/app/OwnWritesTransport.h"
#include "ui/app/ScenarioFolderEvents.h"
#include "ui/app/WindowEvents.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
// Named: the test programs are compiled in unity batches, whose files share one anonymous namespace.
namespace scenario_folder {

namespace fs = std::filesystem;

// Handles window messages until `done` holds: the system's notification comes through the message
// queue when it comes. Bounded, so a notification that never comes fails the test.
bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        WaitForWindowEvents(left);
    }
    return true;
}

using Win32ScenarioFolder = ScenarioFolderApp;

// This program's configuration write changes a bridge file and is no event, even when the system
// reports it late; another program's removal of a bridge file is, and the window rescans by itself.
TEST_F(Win32ScenarioFolder, AnotherProgramsChangeRescansAndThisProgramsWriteDoesNot) {
    ScenarioFolderEvents* events = StartWatching();
    ASSERT_NE(events, nullptr);
    ASSERT_NO_FATAL_FAILURE(WriteFirstBridge());
    const std::size_t inquiries = Inquiries();
    // However late the system's report of that write comes, it is no change.
    events->OnFolderNotified();
    EXPECT_EQ(Inquiries(), inquiries);

    ASSERT_NO_FATAL_FAILURE(RemoveABridgeFile());

    EXPECT_TRUE(PumpUntil([&] { return app.Document()->DeviceCount() == 2; }));
    const std::size_t afterChange = Inquiries();
    EXPECT_FALSE(IsWindowVisible(app.View()->BridgesChangedNote()));
    // One rescan: the write's own report, had it counted, would have made two.
    EXPECT_TRUE(app.View()->Click(CQuillonView::IdRescanBus));
    EXPECT_EQ(afterChange - inquiries, Inquiries() - afterChange);
}

// The UI thread's wait for a signal sleeps in the message wait: another thread's setting ends it,
// and the messages waiting meanwhile are handled.
TEST(Win32GuiClock, AWaitForASignalSleepsUntilAnotherThreadSetsIt) {
    test::FakeClock base;  // its time stands still: only the signal ends the wait
    GuiClock clock(base);
    WakeSignal signal;
    bool handled = false;
    HWND target = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    PostMessageW(target, WM_NULL, 0, 0);
    struct Watch {
        static LRESULT CALLBACK Procedure(HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_NULL) *reinterpret_cast<bool*>(GetWindowLongPtrW(h, GWLP_USERDATA)) = true;
            return DefWindowProcW(h, m, w, l);
        }
    };
    SetWindowLongPtrW(target, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled));
    SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Watch::Procedure));
    std::thread setter([&signal] { signal.Set(); });

    EXPECT_TRUE(clock.WaitForSignal(std::chrono::milliseconds(60000), signal));

    setter.join();
    EXPECT_TRUE(handled);
    EXPECT_EQ(base.Sleeps(), 0);
    DestroyWindow(target);
}

// A WM_QUIT waiting for the program's loop stays there for it, and the wait still ends when the
// signal is set.
TEST(Win32GuiClock, AWaitLeavesAWaitingQuitToTheProgramsLoop) {
    test::FakeClock base;
    GuiClock clock(base);
    WakeSignal signal;
    PostQuitMessage(3);
    std::thread setter([&signal] { signal.Set(); });

    EXPECT_TRUE(clock.WaitForSignal(std::chrono::milliseconds(60000), signal));

    setter.join();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace scenario_folder
}  // namespace quillon::ui
