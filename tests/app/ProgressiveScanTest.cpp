// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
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

namespace quillon::ui {
namespace {

using test::Disk;
using test::MakeBridge;

const std::string& kA = kScanA;
const std::string& kB = kScanB;
const std::string& kC = kScanC;
using Shown = ScanShown;
using ProgressiveScan = ProgressiveScanFixture;

std::vector<std::string> Children(CScsiTreeCtrl& tree) {
    std::vector<std::string> texts;
    QTreeWidgetItem* root = tree.RootItem();
    for (int i = 0; root && i < root->childCount(); ++i)
        texts.push_back(root->child(i)->text(0).toLatin1().toStdString());
    return texts;
}

TEST_F(ProgressiveScan, ARescanFillsTheTreeInScanOrderAsProbesEndAndAHungPathHoldsUpNone) {
    CQuillonDoc doc(gated);
    doc.OnNewDocument();
    CMainFrame frame;
    auto* view = new CQuillonView(doc);
    view->SetWorkSeams(clock, threads);
    frame.SetView(view);
    view->OnInitialUpdate();
    frame.show();
    ASSERT_EQ(Children(view->TreeCtrl()), (std::vector<std::string>{kA, kB, kC}));
    const auto look = [&] {
        return Shown{Children(view->TreeCtrl()), view->ScanningNote()->text().toLatin1().toStdString()};
    };
    // Disk(1) hangs until the others have ended.
    ReleaseInOrderAsShown(RescanOrder(), look, [&] { return view->ScanningNote()->isVisible(); });

    EXPECT_TRUE(view->Click(CQuillonView::IdRescanBus));

    const std::string scanning = CQuillonView::kScanningText;
    EXPECT_EQ(shown, RescanShown(scanning));
    // The end is what a scan without news gives: every bridge in order, the first selected.
    EXPECT_EQ(Children(view->TreeCtrl()), (std::vector<std::string>{kA, kB, kC}));
    EXPECT_EQ(view->TreeCtrl().Widget()->currentItem(), view->TreeCtrl().RootItem()->child(0));
    EXPECT_EQ(view->GetSelectedBridge(), doc.GetDevice(0));
    EXPECT_TRUE(view->IsEnabled(CQuillonView::IdConfigurationEditor));
    EXPECT_FALSE(view->ScanningNote()->isVisible());
    EXPECT_FALSE(view->IsScanning());
}

// The note sits beside the tree, not on it, at every size of the window.
TEST_F(ProgressiveScan, TheScanningNoteNeverCoversTheTree) {
    CQuillonDoc doc(sim);
    doc.OnNewDocument();
    CMainFrame frame;
    auto* view = new CQuillonView(doc);
    frame.SetView(view);
    view->OnInitialUpdate();
    frame.show();
    const QWidget* tree = view->TreeCtrl().Widget();
    for (const QSize extra : {QSize(0, 0), QSize(300, 200)}) {
        frame.resize(frame.size() + extra);
        QApplication::processEvents();
        EXPECT_FALSE(view->ScanningNote()->geometry().intersects(tree->geometry())) << extra.width();
    }
}

// At start-up the notice lists the bridges as their probes end and names the path still waited for;
// the main window then opens with the whole list.
TEST_F(ProgressiveScan, TheStartUpNoticeListsTheBridgesAsTheirProbesEnd) {
    CQuillonApp app;
    app.SetWorkSeams(clock, threads);
    app.SetTransportFactory([this](const AppOptions&) { return Borrowed(); });
    const auto notice = []() -> ScanningNotice* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* n = dynamic_cast<ScanningNotice*>(w); n && n->isVisible()) return n;
        }
        return nullptr;
    };
    const auto look = [&] {
        ScanningNotice* n = notice();
        return Shown{{}, n->Text(ScanningNotice::IdFound) + "|" + n->Text(ScanningNotice::IdWaiting)};
    };
    ReleaseInOrderAsShown(StartUpOrder(), look, [&] { return notice() != nullptr; });

    ASSERT_TRUE(app.InitInstance({}));

    EXPECT_EQ(shown, StartUpNoticeShown());
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(Children(app.View()->TreeCtrl()), (std::vector<std::string>{kA, kB, kC}));
}

// The notice's lists: each bridge found on a line, the first eight by name and the others
// counted; the paths waited for in one sentence, the first three by name and the others counted.
TEST(ScanningNoticeText, NamesTheFirstFewAndCountsTheRest) {
    const auto progress = [](std::size_t bridges, std::size_t waiting) {
        ScanProgress p;
        for (std::size_t i = 0; i < bridges; ++i) p.bridges.push_back({"p", "B" + std::to_string(i), 0});
        for (std::size_t i = 0; i < waiting; ++i)
            p.waiting.push_back("/dev/sd" + std::string(1, char('a' + i)));
        return p;
    };
    const struct {
        std::size_t bridges, waiting;
        const char* found;
        const char* waited;
    } cases[] = {
        {0, 0, "", ""},
        {1, 1, "B0", "Waiting for /dev/sda."},
        {2, 2, "B0\nB1", "Waiting for /dev/sda and /dev/sdb."},
        {8, 3, "B0\nB1\nB2\nB3\nB4\nB5\nB6\nB7", "Waiting for /dev/sda, /dev/sdb and /dev/sdc."},
        {10, 5, "B0\nB1\nB2\nB3\nB4\nB5\nB6\nB7\nand 2 more",
         "Waiting for /dev/sda, /dev/sdb, /dev/sdc and 2 more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bridges << " bridges, " << c.waiting << " waiting");
        EXPECT_EQ(ScanningNotice::FoundText(progress(c.bridges, c.waiting)), c.found);
        EXPECT_EQ(ScanningNotice::WaitingText(progress(c.bridges, c.waiting)), c.waited);
    }
}

}  // namespace
}  // namespace quillon::ui
