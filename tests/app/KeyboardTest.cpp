// SPDX-License-Identifier: MIT
// A keyboard-only user of the main window: the tree has the focus from the start, F5 rescans, Enter
// or a double-click on a bridge opens the Configuration Editor, and Tab stops only where something
// visible takes the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <vector>

#include "tests/app/ViewHarness.h"

namespace quillon::ui {
namespace {

using test::Disk;
using test::MakeBridge;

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
    test::ExpectTabStopsOnlyOnTheVisibleControls(stops);
}

// The toolkit's warnings while a test runs; the tree's own keys must not make it report an item
// editor it never opened.
class CapturedWarnings {
  public:
    CapturedWarnings() { previous_ = qInstallMessageHandler(&CapturedWarnings::Keep); }
    ~CapturedWarnings() { qInstallMessageHandler(previous_); }
    static QStringList& Seen() {
        static QStringList seen;
        return seen;
    }

  private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) { Seen().append(text); }
    QtMessageHandler previous_ = nullptr;
};

// Tab pressed on the tree goes on to the form's buttons and round to the tree again, and the
// tree's keys (Tab, Escape, Enter on "System") leave it without the toolkit taking it for an item
// editor: such a stray editor eats Tab and Escape and warns as the focus leaves.
TEST_F(KeyboardTest, TabKeysFromTheTreeGoRoundTheButtons) {
    CapturedWarnings::Seen().clear();
    const CapturedWarnings warnings;
    QApplication::setActiveWindow(&h.frame);
    TreeWidget()->setFocus();
    ASSERT_TRUE(TreeWidget()->hasFocus());
    QTest::keyClick(TreeWidget(), Qt::Key_Escape);
    EXPECT_TRUE(TreeWidget()->hasFocus());
    std::vector<int> stops;
    for (int presses = 0; presses < 8; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == TreeWidget()) break;
        stops.push_back(h.view->IdOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(QApplication::focusWidget(), TreeWidget());
    test::ExpectTabStopsOnlyOnTheVisibleControls(stops);
    EXPECT_TRUE(CapturedWarnings::Seen().isEmpty()) << CapturedWarnings::Seen().join('\n').toStdString();
}

test::ShellKeys QtKeys(test::ViewHarness& h) {
    QTreeWidget* tree = h.Tree().Widget();
    return test::ShellKeys{
        .pressF5 = [&h](int id) { QTest::keyClick(h.view->Control(id), Qt::Key_F5); },
        .pressEnterOnTree = [tree] { QTest::keyClick(tree, Qt::Key_Return); },
        .pressEnterOnButton =
            [&h](int id) {
                h.view->Focus(id);
                QTest::keyClick(h.view->Control(id), Qt::Key_Return);
            },
        .clickButton = [&h](int id) { QTest::mouseClick(h.view->Control(id), Qt::LeftButton); },
        .pressEnter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
        .doubleClick =
            [&h, tree](int index) {
                QTreeWidgetItem* item = index < 0 ? h.Root() : h.Root()->child(index);
                const QPoint at = tree->visualItemRect(item).center();
                // The press that starts a double-click, then the double-click itself (QTest sends
                // no press of its own with it, and the view acts only on the item the press was on).
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            },
    };
}

TEST_F(KeyboardTest, F5RescansWhereverTheFocusIsInTheForm) {
    test::ShellUnderTest shell = h.Shell();
    test::ExpectF5RescansWhereverTheFocusIsInTheForm(shell, QtKeys(h));
}

TEST_F(KeyboardTest, EnterOnAFocusedButtonClicksIt) {
    test::ShellUnderTest shell = h.Shell();
    test::ExpectEnterOnAFocusedButtonClicksIt(shell, QtKeys(h));
}

// The note "Bridges changed" has its own Rescan, which Enter presses too.
TEST_F(KeyboardTest, EnterOnTheBridgesChangedNotesButtonRescans) {
    test::ShellUnderTest shell = h.Shell();
    h.view->ShowBridgesChanged(true);
    QPushButton* rescan = h.view->BridgesChangedButton();
    rescan->setFocus();
    ASSERT_EQ(h.view->focusWidget(), rescan);
    const std::size_t inquiries = shell.Sent(test::kInquiryOpcode);
    QTest::keyClick(rescan, Qt::Key_Return);
    EXPECT_GT(shell.Sent(test::kInquiryOpcode), inquiries);
}

TEST_F(KeyboardTest, EnterPressesTheButtonAClickFocused) {
    QApplication::setActiveWindow(&h.frame);
    test::ShellUnderTest shell = h.Shell();
    test::ExpectEnterPressesTheButtonAClickFocused(shell, QtKeys(h));
}

TEST_F(KeyboardTest, EnterOrADoubleClickOnABridgeOpensTheEditorAndNothingElse) {
    test::ShellUnderTest shell = h.Shell();
    test::ExpectEnterOrADoubleClickOnABridgeOpensTheEditor(shell, h.Shown(), QtKeys(h));
}

// The focus shows on the tree whatever the style: the current bridge in the selection colour with a
// dotted frame while the tree has the focus, grey and unframed once the focus is elsewhere.
TEST_F(KeyboardTest, TheSelectedBridgeShowsWhetherTheTreeHasTheFocus) {
    QApplication::setActiveWindow(&h.frame);
    TreeWidget()->setFocus();
    ASSERT_TRUE(TreeWidget()->hasFocus());
    QTreeWidgetItem* current = h.Current();
    ASSERT_NE(current, nullptr);
    ASSERT_TRUE(current->isSelected());
    const QRect item = TreeWidget()->visualItemRect(current);
    const QPalette palette = TreeWidget()->palette();  // as focused
    const auto look = [&] {
        const QImage image = TreeWidget()->viewport()->grab().toImage();
        struct {
            QColor inside;
            QColor rowStart;      // left of the item, in the row's indentation
            int framePixels = 0;  // the frame's colour along the item's top edge
        } seen;
        seen.inside = image.pixelColor(item.right() - 4, item.center().y());
        seen.rowStart = image.pixelColor(0, item.center().y());
        for (int x = item.left(); x <= item.right(); ++x)
            seen.framePixels += image.pixelColor(x, item.top()) == palette.color(QPalette::HighlightedText);
        return seen;
    };
    // Styles shade a selection slightly; a few steps either way are still its colour.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
               std::abs(a.blue() - b.blue()) <= 4;
    };
    const auto focused = look();
    EXPECT_TRUE(near(focused.inside, palette.color(QPalette::Highlight)))
        << focused.inside.name().toStdString();
    EXPECT_GT(focused.framePixels, item.width() / 4);

    h.view->Focus(CQuillonView::IdRescanBus);
    ASSERT_FALSE(TreeWidget()->hasFocus());
    const auto elsewhere = look();
    EXPECT_TRUE(near(elsewhere.inside, palette.color(QPalette::Mid)))
        << elsewhere.inside.name().toStdString();
    EXPECT_EQ(elsewhere.framePixels, 0);
    // The whole row turns grey, not only the item.
    EXPECT_FALSE(near(elsewhere.rowStart, palette.color(QPalette::Highlight)))
        << elsewhere.rowStart.name().toStdString();
}

}  // namespace
}  // namespace quillon::ui
