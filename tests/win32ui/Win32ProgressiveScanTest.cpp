// SPDX-License-Identifier: MIT
// Bridges on screen as their probes end, on the Win32 back end: probes on real threads that end in
// the order the test chooses, the UI thread waiting through a clock that runs the test's hook before
// each wait; the windows read back through their handles and native messages.
#include <gtest/gtest.h>
// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <functional>
#include <string>
#include <vector>

#include "device/CQuillonDoc.h"
#include "sim/SimulatedTransport.h"
#include "testkit/GatedTransport.h"
#include "testkit/HookedClock.h"
#include "testkit/SimBridges.h"
#include "tests/support/ProgressiveScanFixture.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/ScanningNotice.h"
#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {
// Named: the test programs are compiled in unity batches, whose files share one anonymous namespace.
namespace progressive_scan {

using test::Disk;
using test::MakeBridge;

const std::string& kA = kScanA;
const std::string& kB = kScanB;
const std::string& kC = kScanC;
using Shown = ScanShown;
const std::string kScanning = CQuillonView::kScanningText;

std::string WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return NarrowLatin1(text);
}

std::vector<std::string> Children(CScsiTreeCtrl& tree) {
    std::vector<std::string> texts;
    for (CScsiTreeCtrl::Handle h : tree.Children(tree.RootItem())) texts.push_back(tree.ItemText(h));
    return texts;
}

// The start-up notice on screen: a window of this thread with the notice's lists.
BOOL CALLBACK FindNotice(HWND hwnd, LPARAM param) {
    if (IsWindowVisible(hwnd) && GetDlgItem(hwnd, ScanningNotice::IdFound)) {
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND Notice() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindNotice, reinterpret_cast<LPARAM>(&found));
    return found;
}

class Win32ProgressiveScan : public ProgressiveScanFixture {
  protected:
    Win32ProgressiveScan() {
        app.SetWorkSeams(clock, threads);
        app.SetTransportFactory([this](const AppOptions&) { return Borrowed(); });
    }

    CQuillonApp app;
};

TEST_F(Win32ProgressiveScan, ARescanFillsTheTreeInScanOrderAsProbesEndAndAHungPathHoldsUpNone) {
    ASSERT_TRUE(app.InitInstance({}));
    CQuillonView& view = *app.View();
    ASSERT_EQ(Children(view.TreeCtrl()), (std::vector<std::string>{kA, kB, kC}));
    ReleaseInOrderAsShown(
        RescanOrder(),
        [&] {
            return Shown{Children(view.TreeCtrl()), WindowText(view.ScanningNote())};
        },
        [&] { return IsWindowVisible(view.ScanningNote()) != FALSE; });

    EXPECT_TRUE(view.Click(CQuillonView::IdRescanBus));

    EXPECT_EQ(shown, RescanShown(kScanning));
    EXPECT_EQ(Children(view.TreeCtrl()), (std::vector<std::string>{kA, kB, kC}));
    CScsiTreeCtrl& tree = view.TreeCtrl();
    EXPECT_EQ(tree.SelectedItem(), tree.Children(tree.RootItem())[0]);
    EXPECT_EQ(view.GetSelectedBridge(), app.Document()->GetDevice(0));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(view.Handle(), CQuillonView::IdConfigurationEditor)));
    EXPECT_FALSE(IsWindowVisible(view.ScanningNote()));
}

// The note sits beside the tree, never on a bridge's text, at every size of the window.
TEST_F(Win32ProgressiveScan, TheScanningNoteNeverCoversTheTree) {
    ASSERT_TRUE(app.InitInstance({}));
    HWND frame = app.MainFrame()->Handle();
    for (int extra : {0, 250}) {
        RECT r{};
        GetWindowRect(frame, &r);
        SetWindowPos(frame, nullptr, 0, 0, r.right - r.left + extra, r.bottom - r.top + extra,
                     SWP_NOMOVE | SWP_NOZORDER);
        RECT note{}, tree{}, both{};
        GetWindowRect(app.View()->ScanningNote(), &note);
        GetWindowRect(app.View()->TreeCtrl().Widget(), &tree);
        EXPECT_FALSE(IntersectRect(&both, &note, &tree)) << extra;
    }
}

TEST_F(Win32ProgressiveScan, TheStartUpNoticeListsTheBridgesAsTheirProbesEnd) {
    const auto look = [] {
        HWND n = Notice();
        return Shown{{},
                     WindowText(GetDlgItem(n, ScanningNotice::IdFound)) + "|" +
                         WindowText(GetDlgItem(n, ScanningNotice::IdWaiting))};
    };
    ReleaseInOrderAsShown(StartUpOrder(), look, [] { return Notice() != nullptr; });

    ASSERT_TRUE(app.InitInstance({}));

    EXPECT_EQ(shown, StartUpNoticeShown());
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_EQ(Children(app.View()->TreeCtrl()), (std::vector<std::string>{kA, kB, kC}));
}

}  // namespace progressive_scan
}  // namespace quillon::ui
