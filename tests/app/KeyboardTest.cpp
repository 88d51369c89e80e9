// SPDX-License-Identifier: MIT
// A keyboard-only user of the main window: the tree has the focus from the start, F5 rescans, Enter
// or a double-click on a bridge opens the Configuration Editor, and Tab stops only where something
// visible takes the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <vector>

#include "tests/app/ViewHarness.h"

namespace quillon::ui {
namespace {

using test::Disk;
using test::MakeBridge;

constexpr std::uint8_t kInquiry = 0x12;

class KeyboardTest : public ::testing::Test {
  protected:
    KeyboardTest() { h.frame.show(); }
    QTreeWidget* TreeWidget() { return h.Tree().Widget(); }

    test::ViewHarness h{{MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}};
};

TEST_F(KeyboardTest, TheTreeHasTheFocusFromTheStartAndTabStopsOnlyOnVisibleControls) {
    EXPECT_EQ(h.view->FocusedId(), CQuillonView::IdTree);
    // Tab's round from the tree: the form's controls in template order, nothing unseen between.
    std::vector<int> stops;
    for (QWidget* w = TreeWidget()->nextInFocusChain(); w != TreeWidget(); w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&h.frame) || !w->isEnabled()) continue;
        if (w->window() != &h.frame) continue;
        stops.push_back(h.view->IdOf(w));
    }
    EXPECT_EQ(stops, (std::vector<int>{CQuillonView::IdDownloadFirmware, CQuillonView::IdConfigurationEditor,
                                       CQuillonView::IdRescanBus}));
}

TEST_F(KeyboardTest, F5RescansWhereverTheFocusIsInTheForm) {
    for (int id : {CQuillonView::IdTree, CQuillonView::IdDownloadFirmware}) {
        const std::size_t inquiries = h.Sent(kInquiry);
        QTest::keyClick(h.view->Control(id), Qt::Key_F5);
        EXPECT_GT(h.Sent(kInquiry), inquiries) << id;
    }
    // Still on the tree after the rescan.
    EXPECT_EQ(h.view->FocusedId(), CQuillonView::IdTree);
}

TEST_F(KeyboardTest, EnterOrADoubleClickOnABridgeOpensTheEditorAndNothingElse) {
    h.modal.Then([](Dialog& editor) { editor.Click(Dialog::IdCancel); });
    QTest::keyClick(TreeWidget(), Qt::Key_Return);
    EXPECT_EQ(h.modal.Ran(), std::vector<int>{140});
    // Back on the tree.
    EXPECT_EQ(h.view->FocusedId(), CQuillonView::IdTree);

    h.modal.Then([](Dialog& editor) { editor.Click(Dialog::IdCancel); });
    QTreeWidgetItem* second = h.Root()->child(1);
    TreeWidget()->setCurrentItem(second);
    const QPoint at = TreeWidget()->visualItemRect(second).center();
    // The press that starts a double-click, then the double-click itself (QTest sends no press of
    // its own with it, and the view acts only on the item the press was on).
    QTest::mouseClick(TreeWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(TreeWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(h.modal.Ran(), (std::vector<int>{140, 140}));

    // On "System" Enter opens nothing.
    TreeWidget()->setCurrentItem(h.Root());
    QTest::keyClick(TreeWidget(), Qt::Key_Return);
    EXPECT_EQ(h.modal.Ran().size(), 2u);
}

}  // namespace
}  // namespace quillon::ui
