// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/FileLock.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeWork.h"
#include "testkit/SimBridges.h"
#include "tests/app/ViewHarness.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/ShellChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/toolkit/ScriptedFileChooser.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/ScanningNotice.h"
#include "ui/dialogs/CHistoryDialog.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

using test::Disk;
using test::MakeBridge;

// Compared with the whole window title, so a change of one letter or space in the caption fails
// the start test.
const char* const kCaption = "1394 Configuration Utility ZOLT-HM7712-C3";

// The root's text comes first, then its direct children from top to bottom; rows below those are
// not visited. A tree with one bridge therefore gives two texts, and a tree without a root gives
// an empty list.
std::vector<std::string> TreeTexts(CQuillonView& view) {
    std::vector<std::string> texts;
    QTreeWidgetItem* root = view.TreeCtrl().RootItem();
    if (!root) return texts;
    texts.push_back(root->text(0).toStdString());
    for (int i = 0; i < root->childCount(); ++i) texts.push_back(root->child(i)->text(0).toStdString());
    return texts;
}

// Searches the application's top-level widgets because the tests look for the notice while
// InitInstance is still running, when there is no main frame to ask. A notice that exists but is
// hidden counts as none.
ScanningNotice* ShownNotice() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* n = dynamic_cast<ScanningNotice*>(w);
        if (n && n->isVisible()) return n;
    }
    return nullptr;
}

// Runs the whole application object against scripted surroundings: FakeWork stands in for threads
// and time, and the three scripted services answer messages, file choosers and dialogs. A test
// scripts these first, then calls Start or InitInstance, then reads what they recorded. The
// members' order matters: C++ destroys them in reverse, so the app goes before the services, and
// the services before the scripted objects they point to.
class ApplicationTest : public ::testing::Test {
  protected:
    // One FakeWork fills both seams, so a test sets the pace of the work and counts its starts and
    // sleeps in a single place.
    ApplicationTest() { app.SetWorkSeams(work, work); }

    // Starts on simulated bridges handed in by the test instead of the ones the options name.
    bool Start(std::vector<sim::SimulatedBridge> bridges, std::vector<std::string> arguments = {}) {
        // The bridges are captured by value, so the factory does not depend on this function's
        // parameter, and each call builds a transport from the same unchanged list.
        app.SetTransportFactory(
            [bridges](const AppOptions&) { return std::make_unique<sim::SimulatedTransport>(bridges); });
        // Tests assert on this result before they use the main frame, which is null after a failed
        // start.
        return app.InitInstance(arguments);
    }

    test::FakeWork work;
    testing::ScriptedPrompt prompt;
    testing::ScriptedFileChooser files;
    testing::ScriptedModalRunner modal;
    // Takes the addresses of the three members above, so it has to be declared after them and
    // before the app.
    ScopedServices services{&prompt, &files, &modal};
    CQuillonApp app;
};

// Dereferences the frame and the view without a check, so call it only after a start that
// succeeded. The last value says whether the window fits: the frame's client area has exactly the
// size of the view.
test::ShownStart ShownStartOf(CQuillonApp& app) {
    CMainFrame* frame = app.MainFrame();
    return test::ShownStart{frame->windowTitle().toStdString(), !frame->windowIcon().isNull(),
                            frame->isVisible(), frame->ClientSize() == app.View()->ClientSize()};
}

TEST_F(ApplicationTest, StartsWithoutBridgesShowingTheCaptionAndAWindowFittedToTheForm) {
    ASSERT_TRUE(Start({}));

    // Stops the test here on a null frame, which the next lines would dereference.
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_EQ(app.MainFrame()->windowTitle(), kCaption);
    test::ExpectTheWindowAsItOpens(*app.View(), *app.Document(), test::ShownTreeOf(*app.View()),
                                   ShownStartOf(app), prompt);
    EXPECT_EQ(TreeTexts(*app.View()), (std::vector<std::string>{"System", "No Device Found ..."}));
    EXPECT_EQ(app.ExitCode(), 0);
}

TEST_F(ApplicationTest, SimulateStartsWithTheBuiltInBridgesInTheCaptionedWindow) {
    // Calls InitInstance directly, because Start would install a factory and the option would then
    // not choose the transport.
    ASSERT_TRUE(app.InitInstance({"--simulate"}));
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_EQ(app.Document()->DeviceCount(), 3);
    test::ExpectTheWindowAsItOpens(*app.View(), *app.Document(), test::ShownTreeOf(*app.View()),
                                   ShownStartOf(app), prompt);
}

// A desktop font of 14 points: the form is drawn in 12 (half as large again as the template's 8),
// so it is about half as large again, and the window opens fitted to it (within the offscreen
// screen's 800 by 600).
TEST_F(ApplicationTest, ALargerDesktopFontGivesALargerFormTheWindowFits) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    // Measured while the stock font is still set; the larger form is compared with this size.
    const QSize stockForm = app.View()->ClientSize();

    const QFont stock = QApplication::font();
    QFont large = stock;
    large.setPointSize(14);
    QApplication::setFont(large);
    // A second application is needed, since the fixture's has already built its form in the stock
    // font.
    CQuillonApp other;
    other.SetWorkSeams(work, work);
    other.SetTransportFactory([](const AppOptions&) {
        return std::make_unique<sim::SimulatedTransport>(
            std::vector<sim::SimulatedBridge>{MakeBridge("disk", {Disk(0)}, 1)});
    });
    const bool started = other.InitInstance({});
    // The font belongs to the whole process. It is put back before the assertion, because a failed
    // ASSERT leaves the test at once and later tests would then run with 14 points.
    QApplication::setFont(stock);
    ASSERT_TRUE(started);

    const QSize form = other.View()->ClientSize();
    // Asks for 1.3 times the stock size, which leaves room below the expected 1.5 for rounding and
    // font metrics. The multiplication has to come first in integer arithmetic: 400 * 13 / 10 is
    // 520, while 13 / 10 alone would be 1.
    EXPECT_GE(form.width(), stockForm.width() * 13 / 10);
    EXPECT_GE(form.height(), stockForm.height() * 13 / 10);
    EXPECT_EQ(other.MainFrame()->ClientSize(), form);
}

TEST_F(ApplicationTest, HasTheTwoMenusAndNoBars) {
    ASSERT_TRUE(Start({}));
    CMainFrame* frame = app.MainFrame();

    std::vector<test::ShownMenu> menus;
    for (QAction* menu : frame->menuBar()->actions()) {
        // The reference stays valid while the items are added, because the outer list grows again
        // only in the next round.
        test::ShownMenu& shown = menus.emplace_back(test::ShownMenu{menu->text().toStdString(), {}});
        // An action without data reads as 0, so an item that lost its command number shows up as a
        // wrong number in the comparison.
        for (QAction* item : menu->menu()->actions())
            shown.items.emplace_back(item->text().toStdString(), item->data().toInt());
    }
    test::ExpectTheMenu(menus);
    EXPECT_TRUE(frame->findChildren<QToolBar*>().isEmpty());
    // Looked up as a child, because QMainWindow::statusBar() creates a bar when there is none and
    // would spoil the check.
    EXPECT_EQ(frame->findChild<QStatusBar*>(), nullptr);
}

TEST_F(ApplicationTest, DiscoveryRunsBeforeTheWindowAndASlowOneShowsTheNotice) {
    work.finishAfterSleeps = 3;  // past the patience, which the first wait lasts
    std::vector<bool> noticeShown;
    // Called from inside each fake sleep, that is in the middle of InitInstance, which is the only
    // time the state during discovery can be seen.
    work.duringSleep = [&] {
        EXPECT_EQ(app.MainFrame(), nullptr);
        noticeShown.push_back(ShownNotice() != nullptr);
    };

    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));

    // Two waits of three looks each: for the transport (a scenario folder's lock), then the scan.
    ASSERT_EQ(noticeShown.size(), 6u);
    // The first look falls within the first wait, before the patience has run out. The last one
    // falls in the third wait of the scan, well after it.
    EXPECT_FALSE(noticeShown.front());
    EXPECT_TRUE(noticeShown.back());
    EXPECT_EQ(ShownNotice(), nullptr);
    EXPECT_EQ(app.Document()->DeviceCount(), 1);
    EXPECT_EQ(TreeTexts(*app.View()).size(), 2u);
}

TEST_F(ApplicationTest, AQuickDiscoveryShowsNoNotice) {
    work.finishAfterSleeps = 1;  // done within the patience
    bool noticeSeen = false;
    // The flag is only ever raised, so a notice seen at one look is not forgotten at a later one.
    work.duringSleep = [&] { noticeSeen = noticeSeen || ShownNotice(); };

    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));

    EXPECT_FALSE(noticeSeen);
}

TEST_F(ApplicationTest, AFileArgumentStartsAsWithout) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}, {"settings.cfg"}));

    // The label has padded columns: "Tevano" is filled to 8 characters and "Bridge disk", 11 long,
    // gets five spaces to make 16, so the revision starts at the same offset for each bridge.
    EXPECT_EQ(TreeTexts(*app.View()), (std::vector<std::string>{"System", "Tevano  Bridge disk     1.05"}));
}

TEST_F(ApplicationTest, AboutShowsTheBoxAndChangesNothing) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    // Kept as a pointer: if it is still the current item at the end, neither the selection moved
    // nor was the tree rebuilt.
    QTreeWidgetItem* selected = app.View()->TreeCtrl().Widget()->currentItem();
    test::ExpectAboutShowsTheBoxAndChangesNothing(
        *app.View(), modal, prompt, test::ShownTreeOf(*app.View()),
        [this] { app.MainFrame()->Action(CMainFrame::IdAppAbout)->trigger(); },
        [](Dialog& dlg) {
            EXPECT_EQ(dlg.windowTitle(), "About Quillon");
            std::vector<std::string> labels;
            for (QLabel* l : dlg.findChildren<QLabel*>()) {
                // A label that shows a picture has no text and is left out, so only the wording is
                // compared.
                if (!l->text().isEmpty()) labels.push_back(l->text().toStdString());
            }
            return labels;
        });
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.View()->TreeCtrl().Widget()->currentItem(), selected);
}

TEST_F(ApplicationTest, ExitClosesTheWindowWithoutAQuestion) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    test::ExpectExitClosesTheWindowWithoutAQuestion(
        prompt, modal, [this] { app.MainFrame()->Action(CMainFrame::IdAppExit)->trigger(); },
        [this] { return !app.MainFrame()->isVisible(); });
    EXPECT_TRUE(prompt.Said().empty());
    EXPECT_TRUE(modal.Ran().empty());
}

TEST_F(ApplicationTest, ATransportThatCannotBeMadeEndsTheStartWithMessage100) {
    // The return type is spelled out because the body only throws; without it the lambda would
    // return void and not fit the factory's type.
    app.SetTransportFactory([](const AppOptions&) -> std::unique_ptr<ScsiTransport> {
        throw std::runtime_error("no bridges here");
    });

    EXPECT_FALSE(app.InitInstance({}));

    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_EQ(app.MainFrame(), nullptr);
    ASSERT_EQ(prompt.Said().size(), 1u);
    // The exception's text has to reach the user inside the start failure message, not be
    // swallowed.
    EXPECT_EQ(prompt.Said()[0].text, CQuillonApp::StartFailureText("no bridges here"));
    EXPECT_EQ(prompt.Said()[0].icon, MessageIcon::Error);
}

// The options choose the transport; these run without a factory.
class SimulateOptionTest : public ApplicationTest {
  protected:
    // Googletest builds a new fixture for each test, so no test finds scenarios, history or locks
    // left by another.
    test::TempFolder dir;
};

TEST_F(SimulateOptionTest, BareSimulateServesTheBuiltInBridges) {
    ASSERT_TRUE(app.InitInstance({"--simulate"}));
    EXPECT_EQ(app.Document()->DeviceCount(), 3);
}

TEST_F(SimulateOptionTest, AMissingScenarioFolderIsCreatedWithTheBuiltInBridges) {
    // Only the last part of this path is missing; its parent is the temporary folder, which
    // exists.
    const auto folder = dir.Path() / "bridges";
    ASSERT_TRUE(app.InitInstance({"--simulate=" + folder.string()}));
    EXPECT_EQ(app.Document()->DeviceCount(), 3);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// As quillon-cli: a missing folder is made only inside one that exists, never a tree of them.
TEST_F(SimulateOptionTest, AScenarioFolderWhoseParentIsMissingIsRefused) {
    const auto folder = dir.Path() / "no-such-parent" / "bridges";
    EXPECT_FALSE(app.InitInstance({"--simulate=" + folder.string()}));
    EXPECT_EQ(app.ExitCode(), 1);
    ASSERT_EQ(prompt.Said().size(), 1u);
    EXPECT_NE(prompt.Said()[0].text.find("cannot be created: " + (dir.Path() / "no-such-parent").string() +
                                         ": No such file or directory"),
              std::string::npos)
        << prompt.Said()[0].text;
    // The parent is checked, not just the folder itself, so that a half-made path would be
    // noticed.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no-such-parent"));
}

TEST_F(SimulateOptionTest, AnUnreadableScenarioFolderIsMessage100NamingTheFile) {
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before InitInstance reads it.
    std::ofstream(dir.Path() / "broken.bridge") << "[bridge]\nthis is not a key\n";

    EXPECT_FALSE(app.InitInstance({"--simulate=" + dir.Path().string()}));

    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_EQ(app.MainFrame(), nullptr);
    ASSERT_EQ(prompt.Said().size(), 1u);
    EXPECT_NE(prompt.Said()[0].text.find("Quillon could not start."), std::string::npos);
    EXPECT_NE(prompt.Said()[0].text.find("broken.bridge"), std::string::npos);
}

// File > History... on the selected bridge: the history --simulate=DIR keeps beside its scenarios,
// none for the built-in set, and a word when no bridge is selected.
TEST_F(SimulateOptionTest, HistoryFromTheMenuListsTheSelectedBridgesRecords) {
    ASSERT_TRUE(app.InitInstance({"--simulate=" + dir.Path().string()}));
    QAction* history = app.MainFrame()->Action(CMainFrame::IdHistory);
    ASSERT_NE(history, nullptr);
    BridgeDevice& bridge = *app.Document()->GetDevice(0);
    // The same text appears in the message and names the bridge's folder under history/.
    const std::string id = history::UniqueIdText(bridge);

    history->trigger();
    EXPECT_EQ(prompt.LastText(), "No history for bridge " + id + ": nothing has been written to it yet.");

    ConfigBlock block;
    // The block starts as a copy of the bridge's 512 bytes, so the write changes one field and
    // keeps the rest. The checksum is updated last; done before SetNumber it would belong to the
    // old contents.
    block.Assign(bridge.Configuration, 512);
    block.SetNumber(FieldId::StartWaitTime, 11);
    block.UpdateChecksum();
    ASSERT_EQ(bridge.WriteConfiguration(block), 1);
    // Starts at -1 so that a dialog that never ran cannot be mistaken for one with an empty list.
    int entries = -1;
    // The reaction must be scripted before the trigger, since the dialog runs and ends within that
    // call. The click on Cancel is what ends it.
    modal.Then([&](Dialog& dlg) {
        entries = dlg.ComboBox(history_id::kRecordList)->count();
        dlg.Click(Dialog::IdCancel);
    });
    // Drops the message of the first attempt, so that the check for silence below concerns the
    // second one alone.
    prompt.Clear();
    history->trigger();
    EXPECT_EQ(modal.Ran(), std::vector<int>{history_id::kTemplate});
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(prompt.Said().empty());

    // The root row stands for the system and is no bridge, so the command has nothing to show.
    app.View()->TreeCtrl().Widget()->setCurrentItem(app.View()->TreeCtrl().RootItem());
    history->trigger();
    EXPECT_EQ(prompt.LastText(), CQuillonView::kHistoryNeedsBridge);
    // Still the one dialog from before: the last attempt opened none.
    EXPECT_EQ(modal.Ran().size(), 1u);
}

// A bridge's history that is there but cannot be opened (here a link, which is never followed)
// is an error saying why, not "No history": the records would be hidden from the user.
TEST_F(SimulateOptionTest, AHistoryFolderThatCannotBeOpenedIsNotTakenForNone) {
    ASSERT_TRUE(app.InitInstance({"--simulate=" + dir.Path().string()}));
    BridgeDevice& bridge = *app.Document()->GetDevice(0);
    const std::string id = history::UniqueIdText(bridge);
    ConfigBlock block;
    block.Assign(bridge.Configuration, 512);
    block.SetNumber(FieldId::StartWaitTime, 11);
    block.UpdateChecksum();
    ASSERT_EQ(bridge.WriteConfiguration(block), 1);
    const std::filesystem::path folder = dir.Path() / "history" / id;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    const std::filesystem::path moved = dir.Path() / "elsewhere";
    // The records are moved, not deleted, and the link leads to them. Following it would succeed,
    // so the error can only come from refusing the link.
    std::filesystem::rename(folder, moved);
    std::filesystem::create_directory_symlink(moved, folder);
    prompt.Clear();

    app.MainFrame()->Action(CMainFrame::IdHistory)->trigger();

    EXPECT_TRUE(modal.Ran().empty());
    ASSERT_EQ(prompt.Said().size(), 1u);
    EXPECT_EQ(prompt.Said()[0].icon, MessageIcon::Error);
    EXPECT_NE(prompt.LastText().find("symbolic link"), std::string::npos) << prompt.LastText();
    EXPECT_EQ(prompt.LastText().find("No history"), std::string::npos) << prompt.LastText();
}

// Another command holds the scenario folder while a write from the window (Apply Changes, a
// restore) opens its bridge: the UI thread does not wait for it; the write fails at once and says
// who holds what, and goes through once the other command has let go.
TEST_F(SimulateOptionTest, AWriteFromTheWindowOnlyTriesTheScenarioFoldersLock) {
    ASSERT_TRUE(app.InitInstance({"--simulate=" + dir.Path().string()}));
    BridgeDevice& bridge = *app.Document()->GetDevice(0);
    ConfigBlock block;
    block.Assign(bridge.Configuration, 512);
    block.SetNumber(FieldId::StartWaitTime, 12);
    block.UpdateChecksum();
    const std::string lock = (dir.Path() / ".lock").string();
    {
        // The inner block limits the lock's life: it is let go at the closing brace, before the
        // write is tried again.
        const FileLock other(lock, FileLock::Kind::CreateFile);
        ASSERT_TRUE(other.Held());
        // WriteConfiguration returns 0 on failure and leaves the reason in LastFailure, which is
        // turned into text here.
        EXPECT_EQ(bridge.WriteConfiguration(block), 0);
        EXPECT_EQ(
            DescribeDeviceFailure(bridge.LastFailure),
            "The device path " + bridge.Path + " could not be opened: " + lock +
                ": the scenario folder could not be locked: another command is using it; try again when "
                "it has finished.");
    }
    ASSERT_EQ(bridge.ReadConfiguration(), 1);  // as the window does after a failed write
    // The very same block is sent again, so only the lock made the difference between the two
    // results.
    EXPECT_EQ(bridge.WriteConfiguration(block), 1) << DescribeDeviceFailure(bridge.LastFailure);
}

TEST_F(SimulateOptionTest, TheBuiltInBridgesKeepNoHistory) {
    ASSERT_TRUE(app.InitInstance({"--simulate"}));
    app.MainFrame()->Action(CMainFrame::IdHistory)->trigger();
    EXPECT_EQ(prompt.LastText(), CQuillonView::kNoHistoryKept);
    EXPECT_TRUE(modal.Ran().empty());
}

TEST_F(ApplicationTest, HelpAndBadOptionsEndWithoutAWindow) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    for (const Case& c : {Case{{"--help"}, 0}, Case{{"--frobnicate"}, 2}, Case{{"--render-windows"}, 2}}) {
        CQuillonApp other;
        other.SetWorkSeams(work, work);
        // InitInstance returns false for --help as well, although its exit code is 0: false means
        // that there is nothing to run, and the exit code tells success from failure.
        EXPECT_FALSE(other.InitInstance(c.arguments)) << c.arguments[0];
        EXPECT_EQ(other.ExitCode(), c.exitCode) << c.arguments[0];
        EXPECT_EQ(other.MainFrame(), nullptr);
        EXPECT_EQ(other.Document(), nullptr);
    }
    // The three applications share this counter, so zero holds for all the cases together.
    EXPECT_EQ(work.starts, 0);  // no scan either
}

}  // namespace
}  // namespace quillon::ui
