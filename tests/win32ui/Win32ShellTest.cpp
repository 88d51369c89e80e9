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

#include "common/TextFormat.h"
#include "config/ConfigBlock.h"
#include "config/TransferModes.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"
#include "testkit/SimBridges.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/ShellChecks.h"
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
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {
namespace {

using test::CdRom;
using test::Disk;
using test::MakeBridge;
using test::Tape;
using Tree = CScsiTreeCtrl;

// Starts the whole program on a simulated transport, plays the user with native messages and
// toolkit calls, and judges by what the windows show, what the scripted doubles recorded and which
// commands the transport received. Answers are queued first, in the order they will be asked for,
// and then the action is triggered; a modal step runs inside the call that opened its dialog.
// Inquiry commands are counted to tell whether a scan took place, and the simulated bridge's own
// bytes show what a write left behind.
constexpr std::uint8_t kWriteBuffer = 0x3B;
constexpr std::uint8_t kInquiry = 0x12;

// The buffer has one character more than the text for the terminator GetWindowTextW writes; the
// count it returns leaves the terminator out, so the second resize cuts it off.
std::string WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return NarrowLatin1(text);
}

// A missing window counts as not visible, and so does one whose parent is hidden.
bool Visible(HWND hwnd) {
    return hwnd && IsWindowVisible(hwnd);
}

// Handles what is waiting and returns, so a rescan left in the queue has run by then.
void HandleWaitingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The program started over simulated bridges the test hands in (the transport stays reachable),
// with the doubles every window test needs.
class Win32ShellTest : public ::testing::Test {
  protected:
    // The one fake serves both seams and is in place before a test starts the program.
    Win32ShellTest() { app.SetWorkSeams(work, work); }

    // Returns what InitInstance returns. The factory keeps its own copy of the bridges, so it does
    // not depend on the argument living on.
    bool Start(std::vector<sim::SimulatedBridge> bridges) {
        app.SetTransportFactory([this, bridges](const AppOptions&) {
            auto t = std::make_unique<sim::SimulatedTransport>(bridges);
            // The program gets the ownership; this pointer is just for looking, and is valid as
            // long as the program keeps the transport.
            transport = t.get();
            return t;
        });
        return app.InitInstance({});
    }

    CQuillonView& View() { return *app.View(); }
    Tree& TreeCtrl() { return View().TreeCtrl(); }
    HWND Frame() { return app.MainFrame()->Handle(); }

    // The labels directly under "System", in the tree's order.
    std::vector<std::string> ChildTexts() {
        std::vector<std::string> texts;
        for (Tree::Handle h : TreeCtrl().Children(TreeCtrl().RootItem()))
            texts.push_back(TreeCtrl().ItemText(h));
        return texts;
    }

    // The tree as the shared shell checks read it, from the native tree's items.
    test::ShownTree Shown() {
        const auto item = [this](int index) {
            return index < 0 ? TreeCtrl().RootItem() : TreeCtrl().Children(TreeCtrl().RootItem()).at(index);
        };
        return test::ShownTree{
            .rootText = [this] { return TreeCtrl().ItemText(TreeCtrl().RootItem()); },
            .rootExpanded = [this] { return TreeCtrl().IsExpanded(TreeCtrl().RootItem()); },
            .childTexts = [this] { return ChildTexts(); },
            .select = [this, item](int index) { ASSERT_TRUE(TreeCtrl().Select(item(index))); },
            .selected =
                [this] {
                    const std::vector<Tree::Handle> children = TreeCtrl().Children(TreeCtrl().RootItem());
                    const auto at = std::find(children.begin(), children.end(), TreeCtrl().SelectedItem());
                    return at == children.end() ? -1 : static_cast<int>(at - children.begin());
                },
            .picture = [this, item](int index) { return TreeCtrl().ImageOf(item(index)); },
        };
    }

    // The window as it opened: its caption, icon and whether the client is the form's size.
    test::ShownStart ShownStart() {
        RECT form{};
        GetWindowRect(View().Handle(), &form);
        return test::ShownStart{WindowText(Frame()), GetClassLongPtrW(Frame(), GCLP_HICON) != 0,
                                Visible(Frame()),
                                app.MainFrame()->ClientWidth() == form.right - form.left &&
                                    app.MainFrame()->ClientHeight() == form.bottom - form.top};
    }

    // The program as the shared shell checks drive it.
    test::ShellUnderTest Shell() {
        return test::ShellUnderTest{View(),
                                    *app.Document(),
                                    *transport,
                                    prompt,
                                    files,
                                    modal,
                                    work,
                                    [this] { return IsWindowEnabled(Frame()) != FALSE; },
                                    [this] { return Visible(View().BridgesChangedNote()); }};
    }

    // The keys and the mouse as the program's message loop and the native tree deliver them.
    test::ShellKeys Keys() {
        return test::ShellKeys{
            .pressF5 =
                [this](int id) {
                    EXPECT_TRUE(View().PreTranslateKey(View().Control(id), WM_KEYDOWN, VK_F5));
                },
            .pressEnterOnTree =
                [this] {
                    // As the program's loop hands it to the dialog manager.
                    HWND tree = TreeCtrl().Widget();
                    SetFocus(tree);
                    MSG enter{tree, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
                    EXPECT_TRUE(IsDialogMessageW(View().Handle(), &enter));
                },
            .pressEnterOnButton =
                [this](int id) {
                    // Where Tab or the program puts the focus, through the dialog manager.
                    View().Focus(id);
                    HWND button = View().Control(id);
                    EXPECT_EQ(GetFocus(), button);
                    MSG enter{button, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
                    EXPECT_TRUE(IsDialogMessageW(View().Handle(), &enter));
                },
            .clickButton =
                [this](int id) {
                    HWND button = View().Control(id);
                    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
                    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
                },
            .pressEnter =
                [this] {
                    // Through the program's loop's hand-over to the dialog manager.
                    MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
                    EXPECT_TRUE(HandleDialogMessage(View().Handle(), &enter));
                },
            .doubleClick =
                [this](int index) {
                    // On the item's text, as the mouse gives it: the native tree reports NM_DBLCLK.
                    Tree::Handle item = index < 0 ? TreeCtrl().RootItem()
                                                  : TreeCtrl().Children(TreeCtrl().RootItem()).at(index);
                    HWND tree = TreeCtrl().Widget();
                    RECT r{};
                    *reinterpret_cast<HTREEITEM*>(&r) = item;
                    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
                    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    SendMessageW(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
                    SendMessageW(tree, WM_LBUTTONUP, 0, at);
                },
        };
    }

    // Counts the commands sent with this opcode; a mode of 0 or more must also match the second
    // command byte, and the default -1 accepts any. It reads the transport, so Start has to come
    // first.
    std::size_t Sent(std::uint8_t opcode, int mode = -1) const {
        std::size_t n = 0;
        for (const auto& s : transport->SentCommands())
            n += s.cdb[0] == opcode && (mode < 0 || s.cdb[1] == mode);
        return n;
    }

    // The order of these members matters: the doubles come first, then the services that point to
    // them, then the program. Destruction runs the other way, so the program goes while its
    // services and doubles still exist.
    test::FakeWork work;
    testing::ScriptedPrompt prompt;
    testing::ScriptedFileChooser files;
    testing::ScriptedModalRunner modal;
    ScopedServices services{&prompt, &files, &modal};
    CQuillonApp app;
    // Stays null until Start has run, also in tests that call InitInstance themselves.
    sim::SimulatedTransport* transport = nullptr;
};

TEST_F(Win32ShellTest, SimulateStartsWithTheBuiltInBridgesInTheCaptionedWindow) {
    ASSERT_TRUE(app.InitInstance({"--simulate"}));
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_EQ(app.Document()->DeviceCount(), 3);
    test::ExpectTheWindowAsItOpens(View(), *app.Document(), Shown(), ShownStart(), prompt);
    EXPECT_EQ(TreeCtrl().SelectedItem(), TreeCtrl().Children(TreeCtrl().RootItem())[0]);
}

TEST_F(Win32ShellTest, StartsWithoutBridgesShowingTheCaptionAndAWindowFittedToTheForm) {
    ASSERT_TRUE(Start({}));
    test::ExpectTheWindowAsItOpens(View(), *app.Document(), Shown(), ShownStart(), prompt);
    EXPECT_EQ(app.ExitCode(), 0);
}

TEST_F(Win32ShellTest, MenuHasFileHistoryExitAndHelpAbout) {
    ASSERT_TRUE(Start({}));
    auto menu = static_cast<HMENU>(app.MainFrame()->Menu());
    ASSERT_NE(menu, nullptr);
    const auto textAt = [](HMENU m, int position) {
        char text[64] = {};
        GetMenuStringA(m, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        return std::string(text);
    };
    std::vector<test::ShownMenu> menus;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        test::ShownMenu& shown = menus.emplace_back(test::ShownMenu{textAt(menu, i), {}});
        HMENU sub = GetSubMenu(menu, i);
        for (int at = 0; at < GetMenuItemCount(sub); ++at)
            shown.items.emplace_back(textAt(sub, at), static_cast<int>(GetMenuItemID(sub, at)));
    }
    test::ExpectTheMenu(menus);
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
    changed.SetMasterModes(0x0000007F);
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
    // The change list quillon-cli prints, a line each: the modes in words, then the mask.
    EXPECT_EQ(
        changes,
        "Master modes: " + ModesText(original.GetMasterModes(), ModesWording::Changes) +
            " -> PIO 4, DMA 1, no UDMA\nMaster mode mask: " + Hex(original.GetMasterModes(), 8) +
            " -> 0000007F\nStartup wait time: " + std::to_string(original.Number(FieldId::StartWaitTime)) +
            " seconds -> 11 seconds\nChecksum: " + Hex(original.GetChecksum(), 2) + " -> " +
            Hex(changed.GetChecksum(), 2));
    ASSERT_FALSE(prompt.Said().empty());
    EXPECT_TRUE(prompt.Said()[0].question);
    EXPECT_NE(prompt.Said()[0].text.find("Startup wait time: 11 seconds -> "), std::string::npos);
    ASSERT_EQ(bridge.ReadConfiguration(), 1);
    EXPECT_TRUE(std::equal(original.Data(), original.Data() + 512, bridge.Configuration));
}

// A desktop message font twice the stock size: the form is drawn in a font twice the template's,
// so it is about twice as large, and the window opens fitted to it.
TEST_F(Win32ShellTest, ALargerMessageFontGivesALargerFormTheWindowFits) {
    NONCLIENTMETRICSW stock{};
    stock.cbSize = sizeof stock;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof stock, &stock, 0));
    const auto formSize = [](HWND view) {
        RECT form{0, 0, 276, 148};
        MapDialogRect(view, &form);
        return std::pair{static_cast<int>(form.right), static_cast<int>(form.bottom)};
    };
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    const auto [stockCx, stockCy] = formSize(View().Handle());

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    NONCLIENTMETRICSW large = stock;
    large.lfMessageFont.lfHeight = -MulDiv(18, dpi, 72);
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof large, &large, 0));
    CQuillonApp other;
    other.SetWorkSeams(work, work);
    other.SetTransportFactory([](const AppOptions&) {
        return std::make_unique<sim::SimulatedTransport>(
            std::vector<sim::SimulatedBridge>{MakeBridge("a", {Disk(0)}, 1)});
    });
    const bool started = other.InitInstance({});
    EXPECT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof stock, &stock, 0));
    ASSERT_TRUE(started);

    const auto [cx, cy] = formSize(other.View()->Handle());
    EXPECT_GE(cx, stockCx * 17 / 10);
    EXPECT_GE(cy, stockCy * 17 / 10);
    EXPECT_EQ(other.MainFrame()->ClientWidth(), cx);
    EXPECT_EQ(other.MainFrame()->ClientHeight(), cy);
}

// A move to a screen of another DPI: the frame takes the size Windows suggests and the tree's
// pictures are drawn anew at that DPI's size, with every picture still there.
TEST_F(Win32ShellTest, AnotherScreensDpiRedrawsTheTreesPicturesAtItsSize) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    RECT before{};
    GetWindowRect(Frame(), &before);
    // Asks the tree's own image list, so the size is that of the pictures in use.
    const auto iconSize = [this] {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(TreeView_GetImageList(TreeCtrl().Widget(), TVSIL_NORMAL), &cx, &cy);
        return std::pair{cx, cy};
    };
    const int start = iconSize().first;
    // Just a lower bound, because the screen the test starts on may have any DPI.
    EXPECT_GE(start, 16);
    const struct {
        unsigned dpi;
        int size;
    } screens[] = {{144, 24}, {168, 28}, {96, 16}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.dpi);
        // Scaled from the size at the start and not from the row before, so errors do not add up:
        // a window 400 wide is offered 600 at 144 DPI.
        RECT suggested{before.left, before.top,
                       before.left + MulDiv(before.right - before.left, screen.dpi, 96),
                       before.top + MulDiv(before.bottom - before.top, screen.dpi, 96)};
        SendMessageW(Frame(), WM_DPICHANGED, MAKEWPARAM(screen.dpi, screen.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(iconSize(), (std::pair{screen.size, screen.size}));
        // Drawing anew must replace the pictures; adding to them would raise the count with each
        // row.
        EXPECT_EQ(TreeCtrl().ImageCount(), 6);
        RECT now{};
        GetWindowRect(Frame(), &now);
        EXPECT_EQ(now.right - now.left, suggested.right - suggested.left);
        EXPECT_EQ(now.bottom - now.top, suggested.bottom - suggested.top);
    }
}

TEST_F(Win32ShellTest, EachKindOfDeviceHasItsPicture) {
    const std::vector<test::PictureCase> cases = test::PictureCases();
    std::vector<sim::SimulatedBridge> bridges;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        bridges.push_back(MakeBridge("b" + std::to_string(i), {Disk(static_cast<int>(i))},
                                     static_cast<std::uint8_t>(i + 1), 0x06, cases[i].deviceType));
    }
    ASSERT_TRUE(Start(bridges));
    EXPECT_EQ(TreeCtrl().ImageCount(), 6);
    test::ExpectAPicturePerDeviceType(View(), Shown());
}

TEST_F(Win32ShellTest, TreeLabelsAreTheBridgesBytesOneCharacterEach) {
    sim::SimulatedBridge b = MakeBridge("x", {Disk(0)}, 1);
    b.product = "\xC4\xE9\xFF\x80 \x01z";
    ASSERT_TRUE(Start({b}));
    const std::string text = app.Document()->GetDevice(0)->DescriptionText();
    // Makes sure the device text still holds the raw bytes; otherwise the tree could match a text
    // that was already changed.
    ASSERT_NE(text.find("\xC4\xE9\xFF\x80 \x01z"), std::string::npos);
    EXPECT_EQ(ChildTexts(), std::vector<std::string>{text});
}

class Win32LabelTest : public Win32ShellTest, public ::testing::WithParamInterface<test::LabelCase> {};

TEST_P(Win32LabelTest, TheLabelIsTheStoredIdentificationText) {
    ASSERT_TRUE(Start({test::LabelledBridge(GetParam())}));
    test::ExpectTheLabel(Shown(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Labels, Win32LabelTest, ::testing::ValuesIn(test::LabelCases()),
                         [](const auto& info) { return test::LabelCaseName(info.param); });

TEST_F(Win32ShellTest, TheBridgeButtonsWorkOnlyWithABridgeSelected) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    test::ExpectTheBridgeButtonsFollowTheSelection(View(), *app.Document(), Shown());
}

TEST_F(Win32ShellTest, WithoutBridgesThePlaceholderIsSelectedAndOnlyRescanWorks) {
    ASSERT_TRUE(Start({}));
    test::ExpectThePlaceholderAlone(View(), Shown());
}

BOOL CALLBACK CollectLabel(HWND hwnd, LPARAM param) {
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    const std::string text = WindowText(hwnd);
    if (_wcsicmp(cls, L"Static") == 0 && !text.empty())
        reinterpret_cast<std::vector<std::string>*>(param)->push_back(text);
    return TRUE;
}

TEST_F(Win32ShellTest, AboutOpensFromTheMenuAndExitClosesTheWindow) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    test::ExpectAboutShowsTheBoxAndChangesNothing(
        View(), modal, prompt, Shown(),
        [this] { SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(CMainFrame::IdAppAbout, 0), 0); },
        [this](Dialog& about) {
            EXPECT_EQ(GetWindow(about.Handle(), GW_OWNER), Frame());
            std::vector<std::string> labels;
            EnumChildWindows(about.Handle(), &CollectLabel, reinterpret_cast<LPARAM>(&labels));
            return labels;
        });
    EXPECT_TRUE(Visible(Frame()));

    test::ExpectExitClosesTheWindowWithoutAQuestion(
        prompt, modal, [this] { SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(CMainFrame::IdAppExit, 0), 0); },
        [this] { return app.MainFrame()->IsClosed(); });
    EXPECT_EQ(app.MainFrame()->Handle(), nullptr);
    // The loop of the program ends on the quit message Exit left.
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Win32ShellTest, EveryDialogOpensFromTheViewAndAChangeReachesTheBridge) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    // The editor's step goes first and stays open around the other two, which run inside its
    // clicks on Advanced and RAID Config.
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
    // Cancel, so that the wait time is the one change Apply has to write.
    modal.Then([](Dialog& raid) { raid.Click(Dialog::IdCancel); });

    EXPECT_TRUE(View().Click(CQuillonView::IdConfigurationEditor));

    EXPECT_EQ(modal.Ran(), (std::vector<int>{140, 142, 144}));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Device configuration updated successfully!"});
    // Both sub-dialogs were opened, yet there is one write, made by Apply.
    EXPECT_EQ(Sent(kWriteBuffer), 1u);
    ConfigBlock onBridge;
    // Read from the simulated bridge itself, not from the program's copy of it.
    onBridge.Assign(transport->Bridges()[0].configuration.data(), 512);
    EXPECT_EQ(onBridge.GetStartWaitTime(), 8);
}

TEST_F(Win32ShellTest, ABridgeWhoseBlockArrivedShortIsRefusedWithTheReason) {
    sim::SimulatedBridge b = MakeBridge("a", {Disk(0)}, 1);
    b.faults.shortTransfer[sim::SimCommand::ConfigRead] = 500;
    ASSERT_TRUE(Start({b}));
    test::ExpectAShortBlockIsRefusedWithTheReason(View(), modal, prompt);
    EXPECT_EQ(Sent(kWriteBuffer), 0u);
}

TEST_F(Win32ShellTest, FirmwareIsDownloadedBehindTheProgressWindowAfterTheQuestionNamingTheBridge) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    test::ShellUnderTest shell = Shell();
    test::ExpectTheFirmwareGoesBehindTheProgressWindowAfterTheQuestion(
        shell,
        [] {
            for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
                if (Visible(w) && WindowText(w) == "Download In Progress ...") return WindowText(w);
            }
            return std::string();
        },
        [this] {
            // A click on Rescan meanwhile reaches no command.
            SendMessageW(View().Control(CQuillonView::IdRescanBus), BM_CLICK, 0, 0);
        });
}

// Modal means modal: under the firmware question the main window is disabled and nothing reaches a
// command that could change the list or start a second transfer, whether clicked on the form's
// buttons or the note's; the image confirmed is the one the confirmed bridge receives.
TEST_F(Win32ShellTest, UnderTheFirmwareQuestionTheMainWindowIsDisabledAndNothingElseStarts) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    test::ShellUnderTest shell = Shell();
    test::ExpectNothingElseStartsUnderTheFirmwareQuestion(shell, [this] {
        for (int id : {CQuillonView::IdDownloadFirmware, CQuillonView::IdRescanBus,
                       CQuillonView::IdConfigurationEditor})
            SendMessageW(View().Control(id), BM_CLICK, 0, 0);
        SendMessageW(View().BridgesChangedButton(), BM_CLICK, 0, 0);
    });
}

// The editor belongs to the main window (no task bar entry of its own, over the window), which is
// disabled while it is up and active again, with the focus back, when it closes.
TEST_F(Win32ShellTest, TheEditorBelongsToTheMainWindowWhichComesBackActive) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    test::ExpectTheEditorBelongsToTheMainWindow(
        View(), modal, [this](Dialog& editor) { return GetWindow(editor.Handle(), GW_OWNER) == Frame(); },
        [this] { return IsWindowEnabled(Frame()) != FALSE; });
    EXPECT_EQ(GetActiveWindow(), Frame());
    EXPECT_EQ(GetFocus(), View().Control(CQuillonView::IdConfigurationEditor));
}

// A keyboard-only user: the main window is active with the focus on the tree at start, and F5
// rescans from anywhere in the main window (not while a dialogue has it disabled).
TEST_F(Win32ShellTest, TheTreeHasTheFocusAndF5RescansFromAnywhereInTheMainWindow) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    HWND tree = TreeCtrl().Widget();
    EXPECT_EQ(GetActiveWindow(), Frame());
    EXPECT_EQ(GetFocus(), tree);
    test::ShellUnderTest shell = Shell();
    test::ExpectF5RescansWhereverTheFocusIsInTheForm(shell, Keys());

    for (HWND target : {View().Control(CQuillonView::IdRescanBus), Frame()}) {
        const std::size_t inquiries = Sent(kInquiry);
        EXPECT_TRUE(View().PreTranslateKey(target, WM_KEYDOWN, VK_F5));
        EXPECT_GT(Sent(kInquiry), inquiries);
    }
    EXPECT_FALSE(View().PreTranslateKey(tree, WM_KEYDOWN, VK_F4));
    EnableWindow(Frame(), FALSE);
    EXPECT_FALSE(View().PreTranslateKey(tree, WM_KEYDOWN, VK_F5));
    EnableWindow(Frame(), TRUE);
}

// Tab as the program's loop hands it to the dialog manager: from the tree through the visible,
// enabled controls in template order (the hidden note's button is no stop) and back to the tree.
TEST_F(Win32ShellTest, TabStopsOnlyOnTheVisibleControls) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    HWND tree = TreeCtrl().Widget();
    ASSERT_EQ(GetFocus(), tree);
    ASSERT_FALSE(Visible(View().BridgesChangedButton()));
    std::vector<int> stops;
    for (int i = 0; i < 4; ++i) {
        MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
        EXPECT_TRUE(IsDialogMessageW(View().Handle(), &tab));
        if (GetFocus() == tree) break;
        stops.push_back(GetDlgCtrlID(GetFocus()));
    }
    test::ExpectTabStopsOnlyOnTheVisibleControls(stops);
    EXPECT_EQ(GetFocus(), tree);
}

TEST_F(Win32ShellTest, EnterOnAFocusedButtonClicksIt) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    test::ShellUnderTest shell = Shell();
    test::ExpectEnterOnAFocusedButtonClicksIt(shell, Keys());
}

// A click gives "Rescan 1394 Bus" the focus without making it the default button; Enter, as the
// program's loop hands it to the dialog manager, presses it all the same.
TEST_F(Win32ShellTest, EnterPressesTheButtonAClickFocused) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    test::ShellUnderTest shell = Shell();
    test::ExpectEnterPressesTheButtonAClickFocused(shell, Keys());
}

// Enter (through the dialog manager) or a double-click on a bridge (the native tree's own report of
// the mouse) opens the editor; the focus comes back to the tree.
TEST_F(Win32ShellTest, EnterOrADoubleClickOnABridgeOpensTheEditor) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    test::ShellUnderTest shell = Shell();
    test::ExpectEnterOrADoubleClickOnABridgeOpensTheEditor(shell, Shown(), Keys());
    EXPECT_EQ(GetFocus(), TreeCtrl().Widget());
    // The root stays open: its double-click is the view's, not the tree's toggle.
    EXPECT_TRUE(TreeCtrl().IsExpanded(TreeCtrl().RootItem()));
}

// Alt+F4 works whenever nothing is modal: after a dialog the main window is active again and the key,
// wherever the focus is in it, closes it.
TEST_F(Win32ShellTest, AltF4ClosesTheMainWindowAfterADialogClosed) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    modal.Then([](Dialog& editor) { editor.Click(Dialog::IdCancel); });
    ASSERT_TRUE(View().Click(CQuillonView::IdConfigurationEditor));
    EXPECT_EQ(GetActiveWindow(), Frame());
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(GetAncestor(focus, GA_ROOT), Frame());

    SendMessageW(focus, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1u << 29));  // with Alt held
    HandleWaitingMessages();

    EXPECT_TRUE(app.MainFrame()->IsClosed());
    EXPECT_TRUE(prompt.Said().empty());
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

    test::ExpectTheTreeTakesTheRoomOfALargerWindow(
        [&](int id) {
            const RECT r = rectOf(View().Control(id));
            return test::ShownBox{r.left, r.top, r.right, r.bottom};
        },
        [&](int dx, int dy) {
            RECT form{0, 0, 276, 148};
            MapDialogRect(View().Handle(), &form);
            SetWindowPos(Frame(), nullptr, 0, 0, cx + dx, cy + dy, SWP_NOMOVE | SWP_NOZORDER);
            RECT view{};
            GetClientRect(View().Handle(), &view);
            return std::pair{static_cast<int>(view.right - form.right),
                             static_cast<int>(view.bottom - form.bottom)};
        });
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

// A device change under a dialog shows the note "Bridges changed" (its frame, with its text and
// Rescan on it) where it covers no bridge's row, at the window's first size and larger; its Rescan
// gives the tree its full height back.
TEST_F(Win32ShellTest, TheBridgesChangedNoteCoversNoBridgeAndTheTreeGrowsBackAfterTheRescan) {
    ASSERT_TRUE(Start(test::SixteenBridges("bridge ")));
    HWND tree = TreeCtrl().Widget();
    const auto inView = [this](HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, View().Handle(), reinterpret_cast<POINT*>(&r), 2);
        return test::ShownBox{r.left, r.top, r.right, r.bottom};
    };
    const auto inside = [](const test::ShownBox& in, const test::ShownBox& box) {
        return box.left >= in.left && box.right <= in.right && box.top >= in.top && box.bottom <= in.bottom;
    };
    RECT frame0{};
    GetWindowRect(Frame(), &frame0);
    test::ShellUnderTest shell = Shell();
    test::ExpectTheChangedNoteCoversNoBridge(
        shell, Shown(),
        test::ShownChangedNote{
            .note =
                [&] {
                    const test::ShownBox note = inView(View().BridgesChangedNote());
                    HWND text = FindWindowExW(View().Handle(), nullptr, L"Static", L"Bridges changed");
                    EXPECT_TRUE(Visible(text));
                    EXPECT_TRUE(inside(note, inView(text))) << "the text is off the note";
                    EXPECT_TRUE(inside(note, inView(View().BridgesChangedButton())))
                        << "Rescan is off the note";
                    EXPECT_EQ(GetDlgCtrlID(View().BridgesChangedButton()), 1100);
                    return note;
                },
            .tree = [&] { return inView(tree); },
            .bridgeRows =
                [&] {
                    std::vector<test::ShownBox> rows;
                    RECT client{};
                    GetClientRect(tree, &client);
                    for (Tree::Handle item : TreeCtrl().Children(TreeCtrl().RootItem())) {
                        RECT r{};
                        *reinterpret_cast<HTREEITEM*>(&r) = item;
                        RECT shown{};
                        if (!SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)) ||
                            !IntersectRect(&shown, &r, &client)) {
                            rows.push_back(test::ShownBox{});
                            continue;
                        }
                        MapWindowPoints(tree, View().Handle(), reinterpret_cast<POINT*>(&shown), 2);
                        rows.push_back(test::ShownBox{shown.left, shown.top, shown.right, shown.bottom});
                    }
                    return rows;
                },
            .grow =
                [&](int dx, int dy) {
                    RECT form{0, 0, 276, 148};
                    MapDialogRect(View().Handle(), &form);
                    SetWindowPos(Frame(), nullptr, 0, 0, frame0.right - frame0.left + dx,
                                 frame0.bottom - frame0.top + dy, SWP_NOMOVE | SWP_NOZORDER);
                    RECT view{};
                    GetClientRect(View().Handle(), &view);
                    return std::pair{static_cast<int>(view.right - form.right),
                                     static_cast<int>(view.bottom - form.bottom)};
                },
            .clickRescan = [&] { SendMessageW(View().BridgesChangedButton(), BM_CLICK, 0, 0); },
        });
}

TEST_F(Win32ShellTest, RescanRebuildsTheTreeAndSaysSoWhileItTakesLong) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}));
    // Pulled out after the first scan, so the tree still lists it until the rescan.
    transport->Modify("a", [](sim::SimulatedBridge& b) { b.unplugged = true; });
    // Enough sleeps for the scan to count as long, so that the note appears before it ends.
    work.finishAfterSleeps = 30;
    std::vector<bool> noteShown;
    work.duringSleep = [&] {
        // One entry for each sleep, so the first and the last tell that the note came up during
        // the scan and not at its start.
        noteShown.push_back(Visible(View().ScanningNote()));
        EXPECT_TRUE(View().IsScanning());
        // The mouse over the tree keeps the wait cursor.
        HWND tree = TreeCtrl().Widget();
        // The message Windows sends when the mouse moves over a window; left to itself, the tree
        // would put the arrow back.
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
    // Bridge a is gone, and the selection moves to the one left.
    EXPECT_EQ(ChildTexts(), std::vector<std::string>{"Tevano  Bridge b        1.05"});
    EXPECT_EQ(TreeCtrl().SelectedKind(), Tree::ItemKindBridge);
    EXPECT_FALSE(View().IsScanning());
    EXPECT_FALSE(InputBlocker::Active());
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // the arrow again
}

TEST_F(Win32ShellTest, ADeviceChangeUnderADialogWaitsForTheNotesRescanButton) {
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    modal.Then([this](Dialog& editor) {
        // The change comes while the editor is up, so it must not rescan and take the device away
        // from under it.
        View().OnDevicesChanged();
        editor.Click(Dialog::IdCancel);
    });
    EXPECT_TRUE(View().Click(CQuillonView::IdConfigurationEditor));
    EXPECT_TRUE(Visible(View().BridgesChangedNote()));
    EXPECT_TRUE(Visible(View().BridgesChangedButton()));
    // Counted after the dialog closed, so the rise below belongs to the note's button.
    const std::size_t inquiries = Sent(kInquiry);

    SendMessageW(View().BridgesChangedButton(), BM_CLICK, 0, 0);

    EXPECT_GT(Sent(kInquiry), inquiries);
    EXPECT_FALSE(Visible(View().BridgesChangedNote()));
    EXPECT_FALSE(Visible(View().BridgesChangedButton()));
}

// Windows' notifications of device interfaces arriving or going, to the source's window.
void Notify(HWND hwnd, WPARAM event, const GUID& interfaceClass) {
    DEV_BROADCAST_DEVICEINTERFACE_W device{};
    // The class is what tells the kinds of device apart here; the name is left empty.
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    device.dbcc_classguid = interfaceClass;
    SendMessageW(hwnd, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&device));
}

TEST_F(Win32ShellTest, DisksDiscsAndTapesArrivingOrGoingRescanOnceForEachBatch) {
    const GUID disk{0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    const GUID cd{0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    const GUID tape{0x53F5630B, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    const GUID volume{0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
    auto events = std::make_unique<DeviceChangeEventSource>();
    // Kept now, because the source itself is handed to the program next.
    HWND source = events->Handle();
    ASSERT_NE(source, nullptr);
    // Set before the start, so that the program has the source when it initialises.
    app.SetDeviceEvents(std::move(events));
    ASSERT_TRUE(Start({MakeBridge("a", {Disk(0)}, 1)}));
    // What one scan sends, to count the scans by.
    const std::size_t start = Sent(kInquiry);
    ASSERT_TRUE(View().Click(CQuillonView::IdRescanBus));
    // What a scan costs, measured and not assumed. With it, a case that expects one rescan must
    // add exactly this many inquiries, and a case that expects none must add 0.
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
        // The notifications are in before the queue is handled, so the two of the second case fall
        // into one batch and cause one rescan.
        HandleWaitingMessages();
        EXPECT_EQ(Sent(kInquiry) - before, c.rescans * perScan);
    }
}

TEST_F(Win32ShellTest, PathsRefusedForLackOfRightsAskToRunAsAdministrator) {
    // One bridge with two disks, both refused, so the note has to count paths and not bridges.
    sim::SimulatedBridge denied = MakeBridge("a", {Disk(0), Disk(1)}, 1);
    denied.pathFaults[Disk(0)].openDenied = true;
    denied.pathFaults[Disk(1)].openDenied = true;
    ASSERT_TRUE(Start({denied, MakeBridge("b", {Disk(2)}, 2)}));
    EXPECT_TRUE(Visible(View().ScanNotes()));
    EXPECT_EQ(WindowText(View().ScanNotes()),
              "2 device paths were refused for lack of permission (" + Disk(0) + ", " + Disk(1) +
                  "). Start Quillon with \"Run as administrator\", then rescan.");

    // Takes the refusals away, as a start with more rights would; the note has to go with the next
    // scan.
    transport->Modify("a", [](sim::SimulatedBridge& b) { b.pathFaults.clear(); });
    EXPECT_TRUE(View().Click(CQuillonView::IdRescanBus));
    EXPECT_FALSE(Visible(View().ScanNotes()));
}

// The permission note below the buttons reads whole at the window's first size: no line is cut off
// at its bottom nor hidden below the window's edge.
TEST_F(Win32ShellTest, ThePermissionNoteShowsWholeInTheWindowAsItOpens) {
    sim::SimulatedBridge denied = MakeBridge("a", {Disk(10), Disk(11), Disk(12), Disk(13), Disk(14)}, 1);
    for (int i = 10; i < 15; ++i) denied.pathFaults[Disk(i)].openDenied = true;
    ASSERT_TRUE(Start({denied, MakeBridge("b", {Disk(2)}, 2)}));
    HWND note = View().ScanNotes();
    ASSERT_TRUE(Visible(note));
    const std::string text = WindowText(note);
    ASSERT_NE(text.find("Run as administrator"), std::string::npos) << text;
    const auto box = [this](HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, Frame(), reinterpret_cast<POINT*>(&r), 2);
        return test::ShownBox{r.left, r.top, r.right, r.bottom};
    };
    // The height its lines take at its width, broken as the static control breaks them.
    RECT need{0, 0, box(note).right - box(note).left, 0};
    HDC dc = GetDC(note);
    HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(note, WM_GETFONT, 0, 0)));
    const std::wstring wide = WidenLatin1(text);
    DrawTextW(dc, wide.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, font);
    ReleaseDC(note, dc);
    RECT client{};
    GetClientRect(Frame(), &client);
    test::ExpectTheWholeNoteShown(box(note), need.bottom, test::ShownBox{0, 0, client.right, client.bottom},
                                  box(View().Control(CQuillonView::IdDownloadFirmware)).bottom);
    // No smaller than that: the least size the window takes holds the whole note.
    RECT frame{};
    GetWindowRect(Frame(), &frame);
    MINMAXINFO limits{};
    SendMessageW(Frame(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.y, frame.bottom - frame.top);
}

TEST_F(Win32ShellTest, SixteenBridgesScrollUpAndDownButNeverSideways) {
    ASSERT_TRUE(Start(test::SixteenBridges("bridge ")));
    ASSERT_EQ(ChildTexts().size(), 16u);
    HWND tree = TreeCtrl().Widget();
    EXPECT_TRUE(GetWindowLongW(tree, GWL_STYLE) & TVS_NOHSCROLL);
    // A label cut by the tree's width shows whole in the tree's own tooltip.
    EXPECT_FALSE(GetWindowLongW(tree, GWL_STYLE) & TVS_NOTOOLTIPS);
    EXPECT_NE(reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETTOOLTIPS, 0, 0)), nullptr);
    // The bridge selected is brought into sight.
    test::ExpectSixteenBridgesScrollWithTheSelectionInSight(View(), *app.Document(), Shown(), [&](int i) {
        RECT item{};
        *reinterpret_cast<HTREEITEM*>(&item) = TreeCtrl().Children(TreeCtrl().RootItem()).at(i);
        if (!SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&item))) return false;
        RECT client{};
        GetClientRect(tree, &client);
        return item.top >= client.top && item.bottom <= client.bottom;
    });
}

}  // namespace
}  // namespace quillon::ui
