// SPDX-License-Identifier: MIT
// The desktop program's shell on the Win32 back end: start-up, the main window, the device tree,
// the three buttons, the dialogs they open, rescan and the firmware dialogue, driven through
// control ids, menu commands and the scripted seams.
#include <gtest/gtest.h>
// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <dbt.h>
// clang-format on

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigBlock.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"
#include "testkit/SimBridges.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/InputBlocker.h"
#include "ui/app/win32/DeviceChangeEventSource.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CConfigEditor.h"
#include "ui/dialogs/CHistoryDialog.h"
#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {
namespace {

using test::CdRom;
using test::Disk;
using test::MakeBridge;
using test::Tape;
using Tree = CScsiTreeCtrl;

constexpr std::uint8_t kWriteBuffer = 0x3B;
constexpr std::uint8_t kInquiry = 0x12;

std::string WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return NarrowLatin1(text);
}

bool Visible(HWND hwnd) {
    return hwnd && IsWindowVisible(hwnd);
}

// The program started over simulated bridges the test hands in (the transport stays reachable),
// with the doubles every window test needs.
class Win32ShellTest : public ::testing::Test {
  protected:
    Win32ShellTest() { app.SetWorkSeams(work, work); }

    bool Start(std::vector<sim::SimulatedBridge> bridges) {
        app.SetTransportFactory([this, bridges](const AppOptions&) {
            auto t = std::make_unique<sim::SimulatedTransport>(bridges);
            transport = t.get();
            return t;
        });
        return app.InitInstance({});
    }

    CQuillonView& View() { return *app.View(); }
    Tree& TreeCtrl() { return View().TreeCtrl(); }
    HWND Frame() { return app.MainFrame()->Handle(); }

    std::vector<std::string> ChildTexts() {
        std::vector<std::string> texts;
        for (Tree::Handle h : TreeCtrl().Children(TreeCtrl().RootItem()))
            texts.push_back(TreeCtrl().ItemText(h));
        return texts;
    }

    std::size_t Sent(std::uint8_t opcode, int mode = -1) const {
        std::size_t n = 0;
        for (const auto& s : transport->SentCommands())
            n += s.cdb[0] == opcode && (mode < 0 || s.cdb[1] == mode);
        return n;
    }

    test::FakeWork work;
    testing::ScriptedPrompt prompt;
    testing::ScriptedFileChooser files;
    testing::ScriptedModalRunner modal;
    ScopedServices services{&prompt, &files, &modal};
    CQuillonApp app;
    sim::SimulatedTransport* transport = nullptr;
};

TEST_F(Win32ShellTest, SimulateStartsWithTheBuiltInBridgesInTheCaptionedWindow) {
    ASSERT_TRUE(app.InitInstance({"--simulate"}));
    ASSERT_NE(app.MainFrame(), nullptr);

    EXPECT_TRUE(Visible(Frame()));
    EXPECT_EQ(WindowText(Frame()), "1394 Configuration Utility ZOLT-HM7712-C3");
    EXPECT_NE(GetClassLongPtrW(Frame(), GCLP_HICON), 0);
    Tree::Handle root = TreeCtrl().RootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TreeCtrl().ItemText(root), "System");
    EXPECT_TRUE(TreeCtrl().IsExpanded(root));
    const std::vector<std::string> texts = ChildTexts();
    ASSERT_EQ(texts.size(), 3u);
    for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(texts[i], app.Document()->GetDevice(i)->DescriptionText());
    // The first bridge is selected, and the window is no larger than the form.
    EXPECT_EQ(TreeCtrl().SelectedItem(), TreeCtrl().Children(root)[0]);
    RECT form{};
    GetWindowRect(View().Handle(), &form);
    EXPECT_EQ(app.MainFrame()->ClientWidth(), form.right - form.left);
    EXPECT_EQ(app.MainFrame()->ClientHeight(), form.bottom - form.top);
    EXPECT_TRUE(prompt.Said().empty());
}

TEST_F(Win32ShellTest, MenuHasFileHistoryExitAndHelpAbout) {
    ASSERT_TRUE(Start({}));
    auto menu = static_cast<HMENU>(app.MainFrame()->Menu());
    ASSERT_NE(menu, nullptr);
    struct Item {
        int id;  // 0: a separator
        const char* text;
    };
    const struct {
        int position;
        const char* title;
        std::vector<Item> items;
    } expected[] = {
        {0, "&File", {{CMainFrame::IdHistory, "&History..."}, {0, ""}, {CMainFrame::IdAppExit, "E&xit"}}},
        {1, "&Help", {{CMainFrame::IdAppAbout, "&About Quillon..."}}}};
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    for (const auto& e : expected) {
        char text[64] = {};
        GetMenuStringA(menu, e.position, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, e.title);
        HMENU sub = GetSubMenu(menu, e.position);
        ASSERT_EQ(GetMenuItemCount(sub), static_cast<int>(e.items.size()));
        for (std::size_t i = 0; i < e.items.size(); ++i) {
            const int at = static_cast<int>(i);
            EXPECT_EQ(static_cast<int>(GetMenuItemID(sub, at)), e.items[i].id);
            text[0] = 0;
            GetMenuStringA(sub, at, text, sizeof text, MF_BYPOSITION);
            EXPECT_STREQ(text, e.items[i].text);
        }
    }
}

// File > History... on the Win32 menu, the History window driven by native messages: the record
// chosen in the list shows what its write changed, and Restore writes its block back after the
// question that ends the change list.
TEST_F(Win32ShellTest, HistoryFromTheMenuRestoresARecordThroughTheNativeControls) {
    test::TempFolder dir;
    ASSERT_TRUE(app.InitInstance({"--simulate=" + dir.Path().string()}));
    BridgeDevice& bridge = *app.Document()->GetDevice(0);
    ConfigBlock original;
    original.Assign(bridge.Configuration, 512);
    ConfigBlock changed = original;
    changed.SetNumber(FieldId::StartWaitTime, 11);
    changed.UpdateChecksum();
    ASSERT_EQ(bridge.WriteConfiguration(changed), 1);

    int entries = -1;
    std::string changes;
    modal.Then([&](Dialog& dlg) {
        HWND hwnd = dlg.Handle();
        HWND list = GetDlgItem(hwnd, history_id::kRecordList);
        entries = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
        SendMessageW(list, CB_SETCURSEL, 0, 0);
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(history_id::kRecordList, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        changes = WindowText(GetDlgItem(hwnd, history_id::kChanges));
        prompt.AnswerConfirm(true);
        HWND restore = GetDlgItem(hwnd, history_id::kRestore);
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(history_id::kRestore, BN_CLICKED),
                     reinterpret_cast<LPARAM>(restore));
    });
    SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(CMainFrame::IdHistory, 0), 0);

    EXPECT_EQ(modal.Ran(), std::vector<int>{history_id::kTemplate});
    EXPECT_EQ(entries, 1);
    EXPECT_NE(changes.find("Startup wait time: "), std::string::npos) << changes;
    EXPECT_NE(changes.find(" -> 11 seconds"), std::string::npos) << changes;
    ASSERT_FALSE(prompt.Said().empty());
    EXPECT_TRUE(prompt.Said()[0].question);
    EXPECT_NE(prompt.Said()[0].text.find("Startup wait time: 11 seconds -> "), std::string::npos);
    ASSERT_EQ(bridge.ReadConfiguration(), 1);
    EXPECT_TRUE(std::equal(original.Data(), original.Data() + 512, bridge.Configuration));
}

// A move to a screen of another DPI: the frame takes the size Windows suggests and the tree's
// pictures are drawn anew at that DPI's size, with every picture still there.
TEST_F(Win32ShellTest, AnotherScreensDpiRedrawsTheTreesPicturesAtItsSize) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    RECT before{};
    GetWindowRect(Frame(), &before);
    const auto iconSize = [this] {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(TreeView_GetImageList(TreeCtrl().Widget(), TVSIL_NORMAL), &cx, &cy);
        return std::pair{cx, cy};
    };
    const int start = iconSize().first;
    EXPECT_GE(start, 16);
    const struct {
        unsigned dpi;
        int size;
    } screens[] = {{144, 24}, {168, 28}, {96, 16}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.dpi);
        RECT suggested{before.left, before.top,
                       before.left + MulDiv(before.right - before.left, screen.dpi, 96),
                       before.top + MulDiv(before.bottom - before.top, screen.dpi, 96)};
        SendMessageW(Frame(), WM_DPICHANGED, MAKEWPARAM(screen.dpi, screen.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(iconSize(), (std::pair{screen.size, screen.size}));
        EXPECT_EQ(TreeCtrl().ImageCount(), 6);
        RECT now{};
        GetWindowRect(Frame(), &now);
        EXPECT_EQ(now.right - now.left, suggested.right - suggested.left);
        EXPECT_EQ(now.bottom - now.top, suggested.bottom - suggested.top);
    }
}

TEST_F(Win32ShellTest, EachKindOfDeviceHasItsPicture) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1), MakeBridge("cd", {CdRom(0)}, 2, 0x06, 0x05),
                       MakeBridge("tape", {Tape(0)}, 3, 0x06, 0x01)}));
    EXPECT_EQ(TreeCtrl().ImageCount(), 6);
    const Tree::ImageIndices& at = TreeCtrl().Indices();
    EXPECT_EQ(TreeCtrl().ImageOf(TreeCtrl().RootItem()), at.System);
    std::vector<int> pictures;
    for (Tree::Handle h : TreeCtrl().Children(TreeCtrl().RootItem()))
        pictures.push_back(TreeCtrl().ImageOf(h));
    EXPECT_EQ(pictures, (std::vector<int>{at.Drive, at.Disc, at.Tape}));
}

TEST_F(Win32ShellTest, TreeLabelsAreTheBridgesBytesOneCharacterEach) {
    sim::SimulatedBridge b = MakeBridge("x", {Disk(0)}, 1);
    b.product = "\xC4\xE9\xFF\x80 \x01z";
    ASSERT_TRUE(Start({b}));
    const std::string text = app.Document()->GetDevice(0)->DescriptionText();
    ASSERT_NE(text.find("\xC4\xE9\xFF\x80 \x01z"), std::string::npos);
    EXPECT_EQ(ChildTexts(), std::vector<std::string>{text});
}

TEST_F(Win32ShellTest, TheBridgeButtonsWorkOnlyWithABridgeSelected) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    Tree::Handle root = TreeCtrl().RootItem();
    const std::vector<Tree::Handle> children = TreeCtrl().Children(root);
    const struct {
        const char* what;
        Tree::Handle item;
        bool enabled;
        std::uint8_t kind;
    } cases[] = {
        {"system", root, false, Tree::ItemKindSystem},
        {"second bridge", children[1], true, Tree::ItemKindBridge},
        {"first bridge", children[0], true, Tree::ItemKindBridge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TreeCtrl().Select(c.item));
        EXPECT_EQ(TreeCtrl().SelectedKind(), c.kind);
        EXPECT_EQ(View().IsEnabled(CQuillonView::IdConfigurationEditor), c.enabled);
        EXPECT_EQ(View().IsEnabled(CQuillonView::IdDownloadFirmware), c.enabled);
        EXPECT_TRUE(View().IsEnabled(CQuillonView::IdRescanBus));
    }
    EXPECT_EQ(View().GetSelectedBridge(), app.Document()->GetDevice(0));
}

TEST_F(Win32ShellTest, WithoutBridgesThePlaceholderIsSelectedAndOnlyRescanWorks) {
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(ChildTexts(), std::vector<std::string>{"No Device Found ..."});
    EXPECT_EQ(TreeCtrl().SelectedKind(), Tree::ItemKindNoDevice);
    EXPECT_FALSE(View().IsEnabled(CQuillonView::IdConfigurationEditor));
    EXPECT_FALSE(View().IsEnabled(CQuillonView::IdDownloadFirmware));
    EXPECT_FALSE(View().Click(CQuillonView::IdConfigurationEditor));
    EXPECT_TRUE(View().IsEnabled(CQuillonView::IdRescanBus));
}

TEST_F(Win32ShellTest, AboutOpensFromTheMenuAndExitClosesTheWindow) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    modal.Then([](Dialog& about) { about.Click(Dialog::IdOk); });
    SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(CMainFrame::IdAppAbout, 0), 0);
    EXPECT_EQ(modal.Ran(), std::vector<int>{100});
    EXPECT_TRUE(Visible(Frame()));

    SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(CMainFrame::IdAppExit, 0), 0);
    EXPECT_TRUE(app.MainFrame()->IsClosed());
    EXPECT_EQ(app.MainFrame()->Handle(), nullptr);
    EXPECT_TRUE(prompt.Said().empty());
    // The loop of the program ends on the quit message Exit left.
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Win32ShellTest, EveryDialogOpensFromTheViewAndAChangeReachesTheBridge) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    modal.Then([](Dialog& editor) {
        ASSERT_TRUE(editor.Click(editor_id::kAdvanced));
        ASSERT_TRUE(editor.Click(editor_id::kRaidConfig));
        ASSERT_TRUE(editor.Click(editor_id::kApplyChanges));
        editor.Click(Dialog::IdOk);
    });
    // The start wait time three steps up, from 5 to 8; RAID Config left as it was.
    modal.Then([](Dialog& advanced) {
        for (int i = 0; i < 3; ++i) advanced.UpDown(advanced_id::kWaitTimeUpDown)->StepUp();
        advanced.Click(Dialog::IdOk);
    });
    modal.Then([](Dialog& raid) { raid.Click(Dialog::IdCancel); });

    EXPECT_TRUE(View().Click(CQuillonView::IdConfigurationEditor));

    EXPECT_EQ(modal.Ran(), (std::vector<int>{140, 142, 144}));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Device configuration updated successfully!"});
    EXPECT_EQ(Sent(kWriteBuffer), 1u);
    ConfigBlock onBridge;
    onBridge.Assign(transport->Bridges()[0].configuration.data(), 512);
    EXPECT_EQ(onBridge.GetStartWaitTime(), 8);
}

TEST_F(Win32ShellTest, ABridgeWhoseBlockArrivedShortIsRefusedWithTheReason) {
    sim::SimulatedBridge b = MakeBridge("a", {Disk(0)}, 1);
    b.faults.shortTransfer[sim::SimCommand::ConfigRead] = 500;
    ASSERT_TRUE(Start({b}));
    EXPECT_TRUE(View().Click(CQuillonView::IdConfigurationEditor));
    EXPECT_TRUE(modal.Ran().empty());
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Can't get configuration information of the selected device\n"
                                       "The device reported: only 500 of 512 bytes moved."});
    EXPECT_EQ(prompt.LastIcon(), MessageIcon::Error);
}

TEST_F(Win32ShellTest, FirmwareIsDownloadedBehindTheProgressWindowAfterTheQuestionNamingTheBridge) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    test::TempFolder dir;
    const std::vector<std::uint8_t> image = test::MakeImage(4000, 4000, 2, 0x0A);
    files.Choose(dir.WriteFile("good.upd", image));
    prompt.AnswerConfirm(true);
    work.finishAfterSleeps = 1;
    bool progressSeen = false;
    work.duringSleep = [&] {
        // The progress window is up and the main window takes no input meanwhile.
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            progressSeen = progressSeen || (Visible(w) && WindowText(w) == "Download In Progress ...");
        }
        EXPECT_TRUE(InputBlocker::Active());
    };

    EXPECT_TRUE(View().Click(CQuillonView::IdDownloadFirmware));

    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].filter, "Firmware Binary File (*.upd)|*.upd||");
    EXPECT_TRUE(progressSeen);
    ASSERT_EQ(prompt.Said().size(), 2u);
    const std::string& question = prompt.Said()[0].text;
    EXPECT_NE(question.find("\n\nBridge: Tevano  Bridge disk     1.05\nPath: " +
                            app.Document()->GetDevice(0)->Path),
              std::string::npos)
        << question;
    // The question is the last line above the buttons.
    const std::string last = "\n\nDo you want to continue ?";
    EXPECT_EQ(question.substr(question.size() - last.size()), last) << question;
    EXPECT_EQ(prompt.Said()[1].text.rfind("Download Firmware Completed.", 0), 0u);
    EXPECT_EQ(transport->Bridges()[0].firmware, image);
    EXPECT_FALSE(InputBlocker::Active());
}

// Modal means modal: under the firmware question the main window is disabled and nothing reaches a
// command that could change the list or start a second transfer; the image confirmed is the one
// the confirmed bridge receives.
TEST_F(Win32ShellTest, UnderTheFirmwareQuestionTheMainWindowIsDisabledAndNothingElseStarts) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    test::TempFolder dir;
    const std::vector<std::uint8_t> image = test::MakeImage(4000, 4000, 2, 0x0A);
    std::vector<std::uint8_t> refused = test::MakeImage(4000);
    refused[64] = 0x00;
    files.Choose(dir.WriteFile("good.upd", image));
    files.Choose(dir.WriteFile("refused.upd", refused));  // what a second download would choose
    prompt.AnswerConfirm(true);
    const BridgeDevice* first = app.Document()->GetDevice(0);
    const std::size_t inquiries = Sent(kInquiry);
    prompt.WhileAsking([&] {
        EXPECT_FALSE(IsWindowEnabled(Frame()));
        EXPECT_TRUE(View().IsBusy());
        // Clicks on the form's buttons, the menu, a device change and the note's button.
        for (int id : {CQuillonView::IdDownloadFirmware, CQuillonView::IdRescanBus,
                       CQuillonView::IdConfigurationEditor})
            SendMessageW(View().Control(id), BM_CLICK, 0, 0);
        View().OnDownloadFirmware();
        View().OnRescanBus();
        View().OnDevicesChanged();
        SendMessageW(View().BridgesChangedButton(), BM_CLICK, 0, 0);
    });

    EXPECT_TRUE(View().Click(CQuillonView::IdDownloadFirmware));

    EXPECT_EQ(files.Requests().size(), 1u);
    EXPECT_TRUE(modal.Ran().empty());
    EXPECT_EQ(Sent(kInquiry), inquiries);
    EXPECT_EQ(app.Document()->GetDevice(0), first);
    EXPECT_EQ(transport->Bridges()[0].firmware, image);
    EXPECT_TRUE(transport->Bridges()[1].firmware.empty());
    EXPECT_EQ(prompt.LastText().rfind("Download Firmware Completed.", 0), 0u) << prompt.LastText();
    EXPECT_TRUE(Visible(View().BridgesChangedNote()));  // the change waits for the user
    EXPECT_TRUE(IsWindowEnabled(Frame()));
}

// The editor belongs to the main window (no task bar entry of its own, over the window), which is
// disabled while it is up and active again, with the focus back, when it closes.
TEST_F(Win32ShellTest, TheEditorBelongsToTheMainWindowWhichComesBackActive) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    HWND owner = nullptr;
    bool frameEnabled = true;
    View().Focus(CQuillonView::IdConfigurationEditor);
    modal.Then([&](Dialog& editor) {
        owner = GetWindow(editor.Handle(), GW_OWNER);
        frameEnabled = IsWindowEnabled(Frame());
        editor.Click(Dialog::IdCancel);
    });
    EXPECT_TRUE(View().Click(CQuillonView::IdConfigurationEditor));
    EXPECT_EQ(modal.Ran(), std::vector<int>{140});
    EXPECT_EQ(owner, Frame());
    EXPECT_FALSE(frameEnabled);
    EXPECT_TRUE(IsWindowEnabled(Frame()));
    EXPECT_EQ(GetActiveWindow(), Frame());
    EXPECT_EQ(View().FocusedId(), CQuillonView::IdConfigurationEditor);
}

// A keyboard-only user: the tree has the focus at start, F5 rescans from anywhere in the main
// window (not while a dialogue has it disabled), Enter or a double-click on a bridge opens the editor.
TEST_F(Win32ShellTest, TheTreeHasTheFocusF5RescansAndEnterOrADoubleClickOpensTheEditor) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    HWND tree = TreeCtrl().Widget();
    EXPECT_EQ(GetActiveWindow(), Frame());
    EXPECT_EQ(GetFocus(), tree);

    for (HWND target : {tree, View().Control(CQuillonView::IdRescanBus), Frame()}) {
        const std::size_t inquiries = Sent(kInquiry);
        EXPECT_TRUE(View().PreTranslateKey(target, WM_KEYDOWN, VK_F5));
        EXPECT_GT(Sent(kInquiry), inquiries);
    }
    EXPECT_FALSE(View().PreTranslateKey(tree, WM_KEYDOWN, VK_F4));
    EnableWindow(Frame(), FALSE);
    EXPECT_FALSE(View().PreTranslateKey(tree, WM_KEYDOWN, VK_F5));
    EnableWindow(Frame(), TRUE);

    // Enter on the tree, as the program's loop hands it to the dialog manager.
    SetFocus(tree);
    modal.Then([](Dialog& editor) { editor.Click(Dialog::IdCancel); });
    MSG enter{tree, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(View().Handle(), &enter));
    EXPECT_EQ(modal.Ran(), std::vector<int>{140});
    EXPECT_EQ(GetFocus(), tree);  // back where it was

    // A double-click, as the tree reports it.
    modal.Then([](Dialog& editor) { editor.Click(Dialog::IdCancel); });
    NMHDR dblclk{tree, static_cast<UINT_PTR>(CQuillonView::IdTree), static_cast<UINT>(NM_DBLCLK)};
    SendMessageW(View().Handle(), WM_NOTIFY, CQuillonView::IdTree, reinterpret_cast<LPARAM>(&dblclk));
    EXPECT_EQ(modal.Ran(), (std::vector<int>{140, 140}));

    // Nothing on "System".
    TreeCtrl().Select(TreeCtrl().RootItem());
    SendMessageW(View().Handle(), WM_NOTIFY, CQuillonView::IdTree, reinterpret_cast<LPARAM>(&dblclk));
    EXPECT_EQ(modal.Ran().size(), 2u);
}

// A larger window gives the tree the room and the buttons keep their place beside it; the window
// cannot be made smaller than the form.
TEST_F(Win32ShellTest, TheTreeGrowsWithTheWindowWhichIsNeverSmallerThanTheForm) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    const auto rectOf = [this](HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, View().Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    HWND tree = TreeCtrl().Widget();
    HWND rescan = View().Control(CQuillonView::IdRescanBus);
    const RECT tree0 = rectOf(tree);
    const RECT rescan0 = rectOf(rescan);
    RECT frame0{};
    GetWindowRect(Frame(), &frame0);
    const int cx = frame0.right - frame0.left;
    const int cy = frame0.bottom - frame0.top;

    SetWindowPos(Frame(), nullptr, 0, 0, cx + 200, cy + 120, SWP_NOMOVE | SWP_NOZORDER);
    const RECT tree1 = rectOf(tree);
    const RECT rescan1 = rectOf(rescan);
    EXPECT_EQ(tree1.right - tree1.left, tree0.right - tree0.left + 200);
    EXPECT_EQ(tree1.bottom - tree1.top, tree0.bottom - tree0.top + 120);
    EXPECT_EQ(rescan1.left, rescan0.left + 200);
    EXPECT_EQ(rescan1.top, rescan0.top);

    MINMAXINFO limits{};
    SendMessageW(Frame(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, cy);
}

TEST_F(Win32ShellTest, RescanRebuildsTheTreeAndSaysSoWhileItTakesLong) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    transport->Modify("a", [](sim::SimulatedBridge& b) { b.unplugged = true; });
    work.finishAfterSleeps = 30;
    std::vector<bool> noteShown;
    work.duringSleep = [&] {
        noteShown.push_back(Visible(View().ScanningNote()));
        EXPECT_TRUE(View().IsScanning());
        // The mouse over the tree keeps the wait cursor.
        HWND tree = TreeCtrl().Widget();
        SendMessageW(tree, WM_SETCURSOR, reinterpret_cast<WPARAM>(tree), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
        EXPECT_TRUE(InputBlocker::Active());
    };
    const std::size_t inquiries = Sent(kInquiry);

    EXPECT_TRUE(View().Click(CQuillonView::IdRescanBus));

    EXPECT_GT(Sent(kInquiry), inquiries);
    // "Scanning for bridges..." beside the tree once the scan has taken long enough, gone after.
    ASSERT_FALSE(noteShown.empty());
    EXPECT_FALSE(noteShown.front());
    EXPECT_TRUE(noteShown.back());
    EXPECT_EQ(WindowText(View().ScanningNote()), "Scanning for bridges...");
    EXPECT_FALSE(Visible(View().ScanningNote()));
    EXPECT_EQ(ChildTexts(), std::vector<std::string>{"Tevano  Bridge b        1.05"});
    EXPECT_EQ(TreeCtrl().SelectedKind(), Tree::ItemKindBridge);
    EXPECT_FALSE(View().IsScanning());
    EXPECT_FALSE(InputBlocker::Active());
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // the arrow again
}

TEST_F(Win32ShellTest, ADeviceChangeUnderADialogWaitsForTheNotesRescanButton) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    modal.Then([this](Dialog& editor) {
        View().OnDevicesChanged();
        editor.Click(Dialog::IdCancel);
    });
    EXPECT_TRUE(View().Click(CQuillonView::IdConfigurationEditor));
    EXPECT_TRUE(Visible(View().BridgesChangedNote()));
    EXPECT_TRUE(Visible(View().BridgesChangedButton()));
    const std::size_t inquiries = Sent(kInquiry);

    SendMessageW(View().BridgesChangedButton(), BM_CLICK, 0, 0);

    EXPECT_GT(Sent(kInquiry), inquiries);
    EXPECT_FALSE(Visible(View().BridgesChangedNote()));
    EXPECT_FALSE(Visible(View().BridgesChangedButton()));
}

// Windows' notifications of device interfaces arriving or going, to the source's window.
void Notify(HWND hwnd, WPARAM event, const GUID& interfaceClass) {
    DEV_BROADCAST_DEVICEINTERFACE_W device{};
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    device.dbcc_classguid = interfaceClass;
    SendMessageW(hwnd, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&device));
}

void HandleWaitingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST_F(Win32ShellTest, DisksDiscsAndTapesArrivingOrGoingRescanOnceForEachBatch) {
    const GUID disk{0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    const GUID cd{0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    const GUID tape{0x53F5630B, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    const GUID volume{0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    auto events = std::make_unique<DeviceChangeEventSource>();
    HWND source = events->Handle();
    ASSERT_NE(source, nullptr);
    app.SetDeviceEvents(std::move(events));
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    // What one scan sends, to count the scans by.
    const std::size_t start = Sent(kInquiry);
    ASSERT_TRUE(View().Click(CQuillonView::IdRescanBus));
    const std::size_t perScan = Sent(kInquiry) - start;
    ASSERT_GT(perScan, 0u);
    const struct {
        const char* what;
        std::vector<std::pair<WPARAM, GUID>> notifications;
        std::size_t rescans;
    } cases[] = {
        {"a disk arrives", {{DBT_DEVICEARRIVAL, disk}}, 1},
        {"a disc drive and a tape go together",
         {{DBT_DEVICEREMOVECOMPLETE, cd}, {DBT_DEVICEREMOVECOMPLETE, tape}},
         1},
        {"a volume arrives", {{DBT_DEVICEARRIVAL, volume}}, 0},
        {"a disk is only asked about", {{DBT_DEVICEQUERYREMOVE, disk}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = Sent(kInquiry);
        for (const auto& [event, interfaceClass] : c.notifications) Notify(source, event, interfaceClass);
        HandleWaitingMessages();
        EXPECT_EQ(Sent(kInquiry) - before, c.rescans * perScan);
    }
}

TEST_F(Win32ShellTest, PathsRefusedForLackOfRightsAskToRunAsAdministrator) {
    sim::SimulatedBridge denied = MakeBridge("a", {Disk(0), Disk(1)}, 1);
    denied.pathFaults[Disk(0)].openDenied = true;
    denied.pathFaults[Disk(1)].openDenied = true;
    ASSERT_TRUE(Start({denied, MakeBridge("b", {Disk(2)}, 2)}));
    EXPECT_TRUE(Visible(View().ScanNotes()));
    EXPECT_EQ(WindowText(View().ScanNotes()),
              "2 device paths were refused for lack of permission (" + Disk(0) + ", " + Disk(1) +
                  "). Start Quillon with \"Run as administrator\", then rescan.");

    transport->Modify("a", [](sim::SimulatedBridge& b) { b.pathFaults.clear(); });
    EXPECT_TRUE(View().Click(CQuillonView::IdRescanBus));
    EXPECT_FALSE(Visible(View().ScanNotes()));
}

TEST_F(Win32ShellTest, SixteenBridgesScrollUpAndDownButNeverSideways) {
    std::vector<sim::SimulatedBridge> bridges;
    for (int i = 0; i < 16; ++i)
        bridges.push_back(
            MakeBridge("bridge " + std::to_string(i), {Disk(i)}, static_cast<std::uint8_t>(i + 1)));
    ASSERT_TRUE(Start(bridges));
    ASSERT_EQ(ChildTexts().size(), 16u);
    HWND tree = TreeCtrl().Widget();
    EXPECT_TRUE(GetWindowLongW(tree, GWL_STYLE) & TVS_NOHSCROLL);
    // The last bridge selected is brought into sight.
    Tree::Handle last = TreeCtrl().Children(TreeCtrl().RootItem()).back();
    ASSERT_TRUE(TreeCtrl().Select(last));
    RECT item{};
    *reinterpret_cast<HTREEITEM*>(&item) = last;
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&item)));
    RECT client{};
    GetClientRect(tree, &client);
    EXPECT_GE(item.top, client.top);
    EXPECT_LE(item.bottom, client.bottom);
    EXPECT_EQ(View().GetSelectedBridge(), app.Document()->GetDevice(15));
}

}  // namespace
}  // namespace quillon::ui
