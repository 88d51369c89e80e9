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
#include "ui/app/ScanningNotice.h"
#include "ui/dialogs/CHistoryDialog.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

using test::Disk;
using test::MakeBridge;

const char* const kCaption = "1394 Configuration Utility ZOLT-HM7712-C3";

std::vector<std::string> TreeTexts(CQuillonView& view) {
    std::vector<std::string> texts;
    QTreeWidgetItem* root = view.TreeCtrl().RootItem();
    if (!root) return texts;
    texts.push_back(root->text(0).toStdString());
    for (int i = 0; i < root->childCount(); ++i) texts.push_back(root->child(i)->text(0).toStdString());
    return texts;
}

ScanningNotice* ShownNotice() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* n = dynamic_cast<ScanningNotice*>(w);
        if (n && n->isVisible()) return n;
    }
    return nullptr;
}

class ApplicationTest : public ::testing::Test {
  protected:
    ApplicationTest() { app.SetWorkSeams(work, work); }

    // Starts on simulated bridges handed in by the test instead of the ones the options name.
    bool Start(std::vector<sim::SimulatedBridge> bridges, std::vector<std::string> arguments = {}) {
        app.SetTransportFactory(
            [bridges](const AppOptions&) { return std::make_unique<sim::SimulatedTransport>(bridges); });
        return app.InitInstance(arguments);
    }

    test::FakeWork work;
    testing::ScriptedPrompt prompt;
    testing::ScriptedFileChooser files;
    testing::ScriptedModalRunner modal;
    ScopedServices services{&prompt, &files, &modal};
    CQuillonApp app;
};

TEST_F(ApplicationTest, StartsWithoutBridgesShowingTheCaptionAndAWindowFittedToTheForm) {
    ASSERT_TRUE(Start({}));

    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), kCaption);
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_EQ(TreeTexts(*app.View()), (std::vector<std::string>{"System", "No Device Found ..."}));
    EXPECT_EQ(frame->ClientSize(), app.View()->ClientSize());
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_TRUE(prompt.Said().empty());
}

TEST_F(ApplicationTest, HasTheTwoMenusAndNoBars) {
    ASSERT_TRUE(Start({}));
    CMainFrame* frame = app.MainFrame();

    std::vector<std::string> menus;
    std::vector<std::pair<std::string, int>> items;
    for (QAction* menu : frame->menuBar()->actions()) {
        menus.push_back(menu->text().toStdString());
        for (QAction* item : menu->menu()->actions())
            items.emplace_back(item->text().toStdString(), item->data().toInt());
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Help"}));
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{
                         {"&History...", 32771}, {"", 0}, {"E&xit", 57665}, {"&About Quillon...", 57664}}));
    EXPECT_TRUE(frame->findChildren<QToolBar*>().isEmpty());
    EXPECT_EQ(frame->findChild<QStatusBar*>(), nullptr);
}

TEST_F(ApplicationTest, DiscoveryRunsBeforeTheWindowAndASlowOneShowsTheNotice) {
    work.finishAfterSleeps = 3;  // past the patience, which the first wait lasts
    std::vector<bool> noticeShown;
    work.duringSleep = [&] {
        EXPECT_EQ(app.MainFrame(), nullptr);
        noticeShown.push_back(ShownNotice() != nullptr);
    };

    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));

    ASSERT_EQ(noticeShown.size(), 3u);
    EXPECT_FALSE(noticeShown.front());
    EXPECT_TRUE(noticeShown.back());
    EXPECT_EQ(ShownNotice(), nullptr);
    EXPECT_EQ(app.Document()->DeviceCount(), 1);
    EXPECT_EQ(TreeTexts(*app.View()).size(), 2u);
}

TEST_F(ApplicationTest, AQuickDiscoveryShowsNoNotice) {
    work.finishAfterSleeps = 1;  // done within the patience
    bool noticeSeen = false;
    work.duringSleep = [&] { noticeSeen = noticeSeen || ShownNotice(); };

    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));

    EXPECT_FALSE(noticeSeen);
}

TEST_F(ApplicationTest, AFileArgumentStartsAsWithout) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}, {"settings.cfg"}));

    EXPECT_EQ(TreeTexts(*app.View()), (std::vector<std::string>{"System", "Tevano  Bridge disk     1.05"}));
}

TEST_F(ApplicationTest, AboutShowsTheBoxAndChangesNothing) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));
    QTreeWidgetItem* selected = app.View()->TreeCtrl().Widget()->currentItem();
    modal.Then([](Dialog& dlg) {
        EXPECT_EQ(dlg.TemplateId(), 100);
        EXPECT_EQ(dlg.windowTitle(), "About Quillon");
        std::vector<std::string> labels;
        for (QLabel* l : dlg.findChildren<QLabel*>()) {
            if (!l->text().isEmpty()) labels.push_back(l->text().toStdString());
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"1394 Configuration Utility for ZOLT-HM7712-C3 VER:1.0",
                                                    "Copyright 2026 The Quillon developers. MIT License."}));
        EXPECT_TRUE(dlg.Click(Dialog::IdOk));
    });

    app.MainFrame()->Action(CMainFrame::IdAppAbout)->trigger();

    EXPECT_EQ(modal.Ran(), std::vector<int>{100});
    EXPECT_TRUE(modal.AllPlayed());
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.View()->TreeCtrl().Widget()->currentItem(), selected);
    EXPECT_TRUE(prompt.Said().empty());
}

TEST_F(ApplicationTest, ExitClosesTheWindowWithoutAQuestion) {
    ASSERT_TRUE(Start({MakeBridge("disk", {Disk(0)}, 1)}));

    app.MainFrame()->Action(CMainFrame::IdAppExit)->trigger();

    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_TRUE(prompt.Said().empty());
    EXPECT_TRUE(modal.Ran().empty());
}

TEST_F(ApplicationTest, ATransportThatCannotBeMadeEndsTheStartWithMessage100) {
    app.SetTransportFactory([](const AppOptions&) -> std::unique_ptr<ScsiTransport> {
        throw std::runtime_error("no bridges here");
    });

    EXPECT_FALSE(app.InitInstance({}));

    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_EQ(app.MainFrame(), nullptr);
    ASSERT_EQ(prompt.Said().size(), 1u);
    EXPECT_EQ(prompt.Said()[0].text, CQuillonApp::StartFailureText("no bridges here"));
    EXPECT_EQ(prompt.Said()[0].icon, MessageIcon::Error);
}

// The options choose the transport; these run without a factory.
class SimulateOptionTest : public ApplicationTest {
  protected:
    test::TempFolder dir;
};

TEST_F(SimulateOptionTest, BareSimulateServesTheBuiltInBridges) {
    ASSERT_TRUE(app.InitInstance({"--simulate"}));
    EXPECT_EQ(app.Document()->DeviceCount(), 3);
}

TEST_F(SimulateOptionTest, AMissingScenarioFolderIsCreatedWithTheBuiltInBridges) {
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
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no-such-parent"));
}

TEST_F(SimulateOptionTest, AnUnreadableScenarioFolderIsMessage100NamingTheFile) {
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
    const std::string id = history::UniqueIdText(bridge);

    history->trigger();
    EXPECT_EQ(prompt.LastText(), "No history for bridge " + id + ": nothing has been written to it yet.");

    ConfigBlock block;
    block.Assign(bridge.Configuration, 512);
    block.SetNumber(FieldId::StartWaitTime, 11);
    block.UpdateChecksum();
    ASSERT_EQ(bridge.WriteConfiguration(block), 1);
    int entries = -1;
    modal.Then([&](Dialog& dlg) {
        entries = dlg.ComboBox(history_id::kRecordList)->count();
        dlg.Click(Dialog::IdCancel);
    });
    prompt.Clear();
    history->trigger();
    EXPECT_EQ(modal.Ran(), std::vector<int>{history_id::kTemplate});
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(prompt.Said().empty());

    app.View()->TreeCtrl().Widget()->setCurrentItem(app.View()->TreeCtrl().RootItem());
    history->trigger();
    EXPECT_EQ(prompt.LastText(), CQuillonView::kHistoryNeedsBridge);
    EXPECT_EQ(modal.Ran().size(), 1u);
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
        EXPECT_FALSE(other.InitInstance(c.arguments)) << c.arguments[0];
        EXPECT_EQ(other.ExitCode(), c.exitCode) << c.arguments[0];
        EXPECT_EQ(other.MainFrame(), nullptr);
        EXPECT_EQ(other.Document(), nullptr);
    }
    EXPECT_EQ(work.starts, 0);  // no scan either
}

}  // namespace
}  // namespace quillon::ui
