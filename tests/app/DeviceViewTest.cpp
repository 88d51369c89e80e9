// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/ViewHarness.h"
#include "ui/app/InputBlocker.h"

namespace quillon::ui {
namespace {

using test::CdRom;
using test::Disk;
using test::MakeBridge;
using test::Tape;
using test::ViewHarness;
using Tree = CScsiTreeCtrl;

// Values stored with the tree's rows. The top byte differs for each kind of row, and a bridge's
// index is added to its base, so the second bridge carries 0x03000001.
constexpr std::uint32_t kSystemData = 0x01000000;
constexpr std::uint32_t kNoDeviceData = 0xDD000000;
constexpr std::uint32_t kBridgeData = 0x03000000;

// Replaces only the product text of an otherwise ordinary bridge, which makes the rows easy to
// tell apart. The tree pads the name, so "A" appears followed by 15 spaces.
sim::SimulatedBridge Named(const std::string& name, std::vector<std::string> paths, std::uint8_t id,
                           const std::string& product) {
    sim::SimulatedBridge b = MakeBridge(name, std::move(paths), id);
    b.product = product;
    return b;
}

void ExpectBridgeButtons(const ViewHarness& h, bool enabled) {
    test::ExpectBridgeButtons(*h.view, enabled);
}

TEST(DeviceViewTest, WithoutBridgesThePlaceholderIsSelectedAndOnlyRescanWorks) {
    ViewHarness h({});

    // Later lines dereference the root, so the test ends here if the tree was left empty.
    ASSERT_NE(h.Root(), nullptr);
    EXPECT_EQ(h.Tree().Widget()->topLevelItemCount(), 1);
    test::ExpectThePlaceholderAlone(*h.view, h.Shown());
    EXPECT_EQ(Tree::ItemData(*h.Root()), kSystemData);
    EXPECT_EQ(Tree::ItemData(*h.Root()->child(0)), kNoDeviceData);
}

TEST(DeviceViewTest, BridgesAreListedInScanOrderWithTheFirstSelected) {
    // Found at the CD-ROM path first in the transport's list, but disks are scanned first.
    ViewHarness h({Named("cd", {CdRom(1)}, 2, "Second"), Named("disk", {Disk(3)}, 1, "First")});

    EXPECT_EQ(h.ChildTexts(),
              (std::vector<std::string>{"Tevano  First           1.05", "Tevano  Second          1.05"}));
    // The number follows the position in the tree, not the order in which the bridges were handed
    // to the transport: "disk" was given second and is number 0.
    EXPECT_EQ(Tree::ItemData(*h.Root()->child(0)), kBridgeData + 0);
    EXPECT_EQ(Tree::ItemData(*h.Root()->child(1)), kBridgeData + 1);

    EXPECT_EQ(h.Current(), h.Root()->child(0));
    EXPECT_EQ(h.Tree().SelectedKind(), Tree::ItemKindBridge);
    // Compares addresses: the selection must lead to the document's own device object.
    EXPECT_EQ(h.view->GetSelectedBridge(), h.doc.GetDevice(0));
    ExpectBridgeButtons(h, true);
}

TEST(DeviceViewTest, SelectingSystemDisablesTheBridgeButtonsAndABridgeEnablesThemAgain) {
    ViewHarness h({Named("a", {Disk(0)}, 1, "A"), Named("b", {Disk(1)}, 2, "B")});
    // The shared check works through h.Shown(), a view of the tree free of Qt types, and is
    // followed by one look at the Qt tree itself.
    test::ExpectTheBridgeButtonsFollowTheSelection(*h.view, h.doc, h.Shown());
    h.Shown().select(1);
    EXPECT_EQ(h.Tree().SelectedIndex(), 1);
}

class BridgeLabelTest : public ::testing::TestWithParam<test::LabelCase> {};

TEST_P(BridgeLabelTest, TheLabelIsTheStoredIdentificationText) {
    const test::LabelCase& c = GetParam();
    ViewHarness h({test::LabelledBridge(c)});

    test::ExpectTheLabel(h.Shown(), c);
    // Cut by the tree's width, the whole label is still there to read.
    EXPECT_EQ(h.Root()->child(0)->toolTip(0).toLatin1().toStdString(), c.label);
}

INSTANTIATE_TEST_SUITE_P(Labels, BridgeLabelTest, ::testing::ValuesIn(test::LabelCases()),
                         [](const auto& info) { return test::LabelCaseName(info.param); });

TEST(DeviceViewTest, EachBridgeShowsThePictureOfItsDeviceType) {
    const std::vector<test::PictureCase> cases = test::PictureCases();
    std::vector<sim::SimulatedBridge> bridges;
    // Each case gets its own path and its own identity, numbered from 1, so that no two are taken
    // for the same bridge. Row i then belongs to case i.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        bridges.push_back(MakeBridge("b" + std::to_string(i), {Disk(static_cast<int>(i))},
                                     static_cast<std::uint8_t>(i + 1), 0x06, cases[i].deviceType));
    }
    ViewHarness h(bridges);
    test::ExpectAPicturePerDeviceType(*h.view, h.Shown());
    // The icon drawn is the picture of that index.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QTreeWidgetItem& item = *h.Root()->child(static_cast<int>(i));
        // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and the images
        // are compared.
        EXPECT_EQ(item.icon(0).pixmap(16).toImage(),
                  h.Tree().Images().at(Tree::ImageOf(item)).pixmap(16).toImage())
            << "device type " << int(cases[i].deviceType);
    }
}

TEST(DeviceViewTest, TheSixPicturesAreDrawnAt16PixelsAndDiffer) {
    ViewHarness h({});
    const Tree::ImageIndices& i = h.Tree().Indices();
    const std::vector<int> indices = {i.System, i.Drive, i.Disc, i.Tape, i.Unknown, i.NoDevice};
    // Has to hold before the loop: it shows that the list contains no picture besides the six
    // named here, and a shorter list would make at() fail.
    ASSERT_EQ(h.Tree().Images().size(), indices.size());
    EXPECT_EQ(Tree::ImageOf(*h.Root()->child(0)), i.NoDevice);
    std::vector<QImage> pictures;
    for (int index : indices) {
        const QImage image = h.Tree().Images().at(index).pixmap(16).toImage();
        ASSERT_FALSE(image.isNull()) << "picture " << index;
        EXPECT_EQ(image.size(), QSize(16, 16));
        // Each picture is compared with those before it, which covers every pair: 0 + 1 + 2 + 3 +
        // 4 + 5 = 15 comparisons.
        for (const QImage& other : pictures) EXPECT_NE(image, other) << "picture " << index;
        pictures.push_back(image);
    }
}

// The bridges to unplug by name, the rows expected afterwards, and whether the first of these rows
// is a bridge or the placeholder.
struct RescanCase {
    const char* what;
    std::vector<std::string> unplug;
    std::vector<std::string> labels;
    bool bridgeSelected;
};

// Googletest finds this overload by the argument's type and prints the case's name in a failure,
// where it would otherwise print the bytes of the struct.
void PrintTo(const RescanCase& c, std::ostream* os) {
    *os << c.what;
}

class RescanTest : public ::testing::TestWithParam<RescanCase> {};

TEST_P(RescanTest, RebuildsTheTreeAndSelectsTheFirstChild) {
    const RescanCase& c = GetParam();
    ViewHarness h({Named("a", {Disk(0)}, 1, "A"), Named("b", {Disk(1)}, 2, "B")});
    // Moves the selection off the first row, so that finding it there after the rescan proves that
    // the rescan put it there.
    h.Tree().Widget()->setCurrentItem(h.Root()->child(1));
    for (const std::string& name : c.unplug) h.Unplug(name);

    EXPECT_TRUE(h.view->Click(CQuillonView::IdRescanBus));

    EXPECT_EQ(h.ChildTexts(), c.labels);
    EXPECT_EQ(h.Current(), h.Root()->child(0));
    // With "a" unplugged, "b" moves up and becomes device 0. With both gone the selected row is
    // the placeholder, which stands for no bridge.
    EXPECT_EQ(h.view->GetSelectedBridge(), c.bridgeSelected ? h.doc.GetDevice(0) : nullptr);
    ExpectBridgeButtons(h, c.bridgeSelected);
    EXPECT_EQ(h.Tree().Indices().Drive, 1);  // the image list stays as built
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Unplugged, RescanTest, ::testing::Values(
    RescanCase{"Nothing", {}, {"Tevano  A               1.05", "Tevano  B               1.05"}, true},
    RescanCase{"TheFirst", {"a"}, {"Tevano  B               1.05"}, true},
    RescanCase{"Both", {"a", "b"}, {"No Device Found ..."}, false}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

TEST(DeviceViewTest, ASlowRescanSaysSoAndTakesNoInputUntilItEnds) {
    ViewHarness h({Named("a", {Disk(0)}, 1, "A")});
    // Three sleeps mean three waits: the first lasts the patience, and the scan is finished in the
    // third.
    h.work.finishAfterSleeps = 3;  // past the patience of 300 ms, which the first wait lasts
    std::vector<bool> noteShown;
    h.work.duringSleep = [&] {
        EXPECT_TRUE(h.view->IsScanning());
        EXPECT_TRUE(InputBlocker::Active());
        // The cursor is null when no override is set, so it is checked before its shape is read. A
        // failed ASSERT leaves only this lambda, but then nothing is recorded for that wait and
        // the count below fails too.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        const QLabel* note = h.view->ScanningNote();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), CQuillonView::kScanningText);
        // The frame is not shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the note would be seen if the view were.
        noteShown.push_back(note->isVisibleTo(h.view));
    };

    h.view->OnRescanBus();

    ASSERT_EQ(noteShown.size(), 3u);
    EXPECT_FALSE(noteShown[0]);  // the end of the first wait, at 300 ms, puts it up
    EXPECT_TRUE(noteShown[1]);
    // From here on everything the scan switched on has to be off again: the scanning state, the
    // input block and the wait cursor.
    EXPECT_FALSE(h.view->IsScanning());
    EXPECT_FALSE(InputBlocker::Active());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(h.ChildTexts(), std::vector<std::string>{"Tevano  A               1.05"});
}

class EditorCommandTest : public ::testing::Test {
  protected:
    // Two bridges, so that a test can select one that is not the first and notice a command acting
    // on the wrong row.
    ViewHarness h{{Named("a", {Disk(0)}, 1, "A"), Named("b", {Disk(1)}, 2, "B")}};
};

TEST_F(EditorCommandTest, OpensTheEditorOnTheSelectedBridgeAndLeavesTheTreeAsItWas) {
    h.Tree().Widget()->setCurrentItem(h.Root()->child(1));
    // The row's address serves as a witness: the same pointer afterwards means that the row was
    // neither replaced nor deselected.
    QTreeWidgetItem* before = h.Current();
    // Scripted ahead of the click, because the editor opens and closes inside Click.
    h.modal.Then([](Dialog& dlg) { dlg.SendCommand(Dialog::IdCancel); });

    EXPECT_TRUE(h.view->Click(CQuillonView::IdConfigurationEditor));

    EXPECT_EQ(h.modal.Ran(), std::vector<int>{140});
    EXPECT_TRUE(h.prompt.Said().empty());
    EXPECT_EQ(h.Current(), before);
    EXPECT_EQ(h.Root()->childCount(), 2);
}

TEST_F(EditorCommandTest, ABridgeWithoutAValidConfigurationIsRefusedEveryTime) {
    // Clears this one flag and keeps the others. The cast is needed because ~ works on an int and
    // the result has to go back into a byte.
    h.doc.GetDevice(0)->Flags &= static_cast<std::uint8_t>(~BridgeDevice::kFlagConfigValid);

    // The second attempt shows that the first refusal neither disabled the command nor silenced
    // its message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_TRUE(h.view->Click(CQuillonView::IdConfigurationEditor));
    }

    EXPECT_TRUE(h.modal.Ran().empty());
    ASSERT_EQ(h.prompt.Said().size(), 2u);
    for (const auto& said : h.prompt.Said()) {
        EXPECT_EQ(said.text, "Can't get configuration information of the selected device");
        EXPECT_EQ(said.icon, MessageIcon::Error);
        EXPECT_FALSE(said.question);
    }
}

// A bridge whose block did not arrive whole is listed, but the editor refuses it and says why.
TEST(DeviceViewTest, ABridgeWhoseBlockArrivedShortIsRefusedWithTheReason) {
    sim::SimulatedBridge b = MakeBridge("a", {Disk(0)}, 1);
    // The bridge delivers 500 of the 512 bytes, so the last 12 are missing although the command
    // itself was answered.
    b.faults.shortTransfer[sim::SimCommand::ConfigRead] = 500;
    ViewHarness h({b});
    // The bridge must still have its row; otherwise there would be nothing selected to refuse.
    ASSERT_EQ(h.Root()->childCount(), 1);
    test::ExpectAShortBlockIsRefusedWithTheReason(*h.view, h.modal, h.prompt);
    EXPECT_EQ(h.Sent(0x3B), 0u);
}

// A block that arrived whole but fails its own checksum opens in the editor, marked as such first.
TEST(DeviceViewTest, ABlockFailingItsChecksumIsMarkedBeforeTheEditorOpens) {
    sim::SimulatedBridge b = MakeBridge("a", {Disk(0)}, 1);
    // An exclusive or with a non-zero value changes the last of the 512 bytes whatever it held, so
    // the stored contents and the checksum can no longer agree.
    b.configuration[511] ^= 0x5A;
    ViewHarness h({b});
    h.modal.Then([](Dialog& dlg) { dlg.SendCommand(Dialog::IdCancel); });
    EXPECT_TRUE(h.view->Click(CQuillonView::IdConfigurationEditor));
    EXPECT_EQ(h.modal.Ran(), std::vector<int>{140});
    ASSERT_EQ(h.prompt.Said().size(), 1u);
    // rfind with position 0 looks only at the start of the text, so this checks the opening words
    // and leaves the rest of the message free.
    EXPECT_EQ(h.prompt.Said()[0].text.rfind(
                  "The configuration read from this bridge does not match its own checksum", 0),
              0u)
        << h.prompt.Said()[0].text;
    EXPECT_EQ(h.Sent(0x3B), 0u);
}

TEST_F(EditorCommandTest, ABridgeGoneFromTheDocumentMakesTheCommandsDoNothing) {
    // The document was rescanned behind the tree's back: the selected index names nothing now.
    h.Tree().Widget()->setCurrentItem(h.Root()->child(1));
    h.Unplug("b");
    // Rescans the document directly and not through the view, so the tree keeps its two rows and
    // index 1 now lies beyond the single remaining device.
    h.doc.Rescan();
    ASSERT_EQ(h.doc.DeviceCount(), 1);

    EXPECT_EQ(h.view->GetSelectedBridge(), nullptr);
    // A true result says that the button took the click, not that the command did something. The
    // empty records below show that it did not.
    EXPECT_TRUE(h.view->Click(CQuillonView::IdConfigurationEditor));
    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));

    EXPECT_TRUE(h.modal.Ran().empty());
    EXPECT_TRUE(h.files.Requests().empty());
    EXPECT_TRUE(h.prompt.Said().empty());
}

// Sixteen bridges do not fit the tree: it scrolls, and the selected bridge is always in sight.
TEST(DeviceViewTest, SixteenBridgesScrollAndTheSelectedOneStaysVisible) {
    ViewHarness h(test::SixteenBridges("b"));
    // Row positions and the scroll range depend on a laid-out window, so the frame is shown before
    // they are read.
    h.frame.show();
    QTreeWidget* tree = h.Tree().Widget();
    ASSERT_EQ(h.Root()->childCount(), 16);
    EXPECT_NE(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    test::ExpectSixteenBridgesScrollWithTheSelectionInSight(*h.view, h.doc, h.Shown(), [&](int i) {
        // The whole rectangle of the row has to lie within the viewport; a row cut by its edge
        // does not count as in sight.
        return tree->viewport()->rect().contains(tree->visualItemRect(h.Root()->child(i)));
    });
    // The maximum is 0 when all the rows fit, and then the check above would have proved nothing
    // about scrolling.
    EXPECT_GT(tree->verticalScrollBar()->maximum(), 0) << "sixteen bridges fit without scrolling";
}

// A device change under a dialog shows the note "Bridges changed" where it covers no bridge's text,
// at the window's first size and larger; the note's Rescan gives the tree its full height back.
TEST(DeviceViewTest, TheBridgesChangedNoteCoversNoBridgeAndTheTreeGrowsBackAfterTheRescan) {
    ViewHarness h(test::SixteenBridges("b"));
    h.frame.show();
    // Delivers the pending layout requests, and the next line carries the layout out at once.
    // Without both, the sizes read below could still be those from before the window was shown.
    QCoreApplication::sendPostedEvents();
    h.frame.layout()->activate();
    QTreeWidget* tree = h.Tree().Widget();
    // Builds the edges from the width and height, because QRect::right() and bottom() name the
    // last pixel inside. A rectangle at 10 with width 5 has right() 14, while the box ends at 15.
    const auto box = [](const QRect& r) {
        return test::ShownBox{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    };
    // The sizes at the start: the frame's is what the window grows from, and the form's is what
    // the view's growth is measured against.
    const QSize frame0 = h.frame.size();
    const QSize form = h.view->ClientSize();
    test::ShellUnderTest shell = h.Shell();
    test::ExpectTheChangedNoteCoversNoBridge(
        shell, h.Shown(),
        test::ShownChangedNote{
            .note = [&] { return box(h.view->BridgesChangedNote()->geometry()); },
            .tree = [&] { return box(tree->geometry()); },
            .bridgeRows =
                [&] {
                    std::vector<test::ShownBox> rows;
                    for (int i = 0; i < h.Root()->childCount(); ++i) {
                        // Clipped to the viewport, since a row that is scrolled out of sight
                        // cannot be covered by the note.
                        const QRect r =
                            tree->visualItemRect(h.Root()->child(i)).intersected(tree->viewport()->rect());
                        // A row out of sight gives an empty box rather than none, so entry i
                        // always belongs to bridge i. The others are moved from viewport to view
                        // coordinates before they are compared with the note.
                        rows.push_back(
                            r.isEmpty() ? test::ShownBox{}
                                        : box(QRect(tree->viewport()->mapTo(h.view, r.topLeft()), r.size())));
                    }
                    return rows;
                },
            .grow =
                [&](int dx, int dy) {
                    // Always counted from the first size, so repeated calls do not add up: (40, 0)
                    // and then (80, 0) makes the window 80 wider, not 120.
                    h.frame.resize(frame0 + QSize(dx, dy));
                    QCoreApplication::sendPostedEvents();
                    h.frame.layout()->activate();
                    // Returns what the view really gained, which is what its controls have to
                    // share out.
                    const QSize extra = h.view->size() - form;
                    return std::pair{extra.width(), extra.height()};
                },
            .clickRescan = [&] { QTest::mouseClick(h.view->BridgesChangedButton(), Qt::LeftButton); },
        });
}

// A larger window gives the tree the room; the buttons keep their place beside it. The window
// cannot be made smaller than the form.
TEST(DeviceViewTest, TheTreeGrowsWithTheWindowAndTheButtonsKeepTheirPlaceBesideIt) {
    ViewHarness h({MakeBridge("a", {Disk(0)}, 1)});
    h.frame.show();
    QWidget* tree = h.view->Control(CQuillonView::IdTree);
    QWidget* rescan = h.view->Control(CQuillonView::IdRescanBus);
    const QSize form = h.view->ClientSize();
    // Taken before the window changes, for the last checks: after growing and shrinking, tree and
    // button must be back exactly here.
    const QRect tree0 = tree->geometry();
    const QRect rescan0 = rescan->geometry();
    const QSize frame0 = h.frame.size();

    test::ExpectTheTreeTakesTheRoomOfALargerWindow(
        [&h](int id) {
            const QRect r = h.view->Control(id)->geometry();
            return test::ShownBox{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        },
        [&h, frame0, form](int dx, int dy) {
            // Starts from the first size on each call, and the layout is carried out at once so
            // that the boxes read afterwards are current.
            h.frame.resize(frame0 + QSize(dx, dy));
            QCoreApplication::sendPostedEvents();
            h.frame.layout()->activate();
            const QSize extra = h.view->size() - form;
            return std::pair{extra.width(), extra.height()};
        });

    // Asks for 80 by 40 less than the first size. The frame's minimum equals that size, so Qt
    // holds the window there and the form is not cut.
    h.frame.resize(frame0 - QSize(80, 40));
    QCoreApplication::sendPostedEvents();
    h.frame.layout()->activate();
    EXPECT_EQ(h.frame.size(), frame0);
    EXPECT_EQ(h.frame.minimumSize(), frame0);
    EXPECT_EQ(h.view->size(), form);
    EXPECT_EQ(tree->geometry(), tree0);
    EXPECT_EQ(rescan->geometry(), rescan0);
}

// The permission note below the buttons reads whole at the window's first size: no line is cut
// off at its bottom nor hidden below the window's edge.
TEST(DeviceViewTest, ThePermissionNoteShowsWholeInTheWindowAsItOpens) {
    sim::SimulatedBridge denied = MakeBridge("a", {Disk(0), Disk(1), Disk(2), Disk(3), Disk(4)}, 1);
    // Every path of this bridge is denied, so it cannot be reached by another one, and five
    // refusals make the note long: three names and a count of the rest.
    for (int i = 0; i < 5; ++i) denied.pathFaults[Disk(i)].openDenied = true;
    ViewHarness h({denied, MakeBridge("b", {Disk(5)}, 2)});
    h.frame.show();
    QCoreApplication::sendPostedEvents();
    h.frame.layout()->activate();
    QLabel* note = h.view->ScanNotes();
    // Stops here if the note is hidden, since its geometry would then say nothing about what the
    // user sees.
    ASSERT_TRUE(note->isVisible());
    // Makes sure that the measured text is the permission note with its advice, not some shorter
    // one that would fit easily.
    ASSERT_NE(note->text().indexOf("udev rule 70-quillon.rules"), -1);
    QWidget* client = h.frame.centralWidget();
    // Maps each widget into the central widget's coordinates, whatever its parent is, so that the
    // note, the button and the window's edge can be compared directly.
    const auto box = [client](QWidget* w) {
        const QRect r(w->mapTo(client, QPoint(0, 0)), w->size());
        return test::ShownBox{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    };
    // heightForWidth() gives the height the wrapped text needs at the label's present width. A
    // label lower than that would cut off its last lines.
    test::ExpectTheWholeNoteShown(box(note), note->heightForWidth(note->width()), box(client),
                                  box(h.view->Control(CQuillonView::IdDownloadFirmware)).bottom);
    // No smaller than that: the least size the window takes holds the whole note.
    EXPECT_EQ(h.frame.minimumSize().height(), h.frame.height());
}

// Below the buttons the main window says why devices may be missing, as the CLI does.
TEST(DeviceViewTest, PathsRefusedForLackOfPermissionAreCountedWithWhatToDo) {
    sim::SimulatedBridge denied = MakeBridge("a", {Disk(0), Disk(1)}, 1);
    // Both paths lead to the same bridge, yet the note counts paths, so two refusals are expected
    // and not one.
    denied.pathFaults[Disk(0)].openDenied = true;
    denied.pathFaults[Disk(1)].openDenied = true;
    ViewHarness h({denied, MakeBridge("b", {Disk(2)}, 2)});
    ASSERT_NE(h.view->ScanNotes(), nullptr);
    const std::string text = h.view->ScanNotes()->text().toStdString();
    // This window is never shown, which would make isVisible() false regardless. isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(h.view->ScanNotes()->isHidden());
    const std::string named =
        "2 device paths were refused for lack of permission (" + Disk(0) + ", " + Disk(1) + ").";
    // Only the start of the note is fixed here; the advice that follows is searched for
    // separately.
    EXPECT_EQ(text.rfind(named, 0), 0u) << text;
    EXPECT_NE(text.find("then rescan"), std::string::npos) << text;
    // The access rule by name, not only root.
    EXPECT_NE(text.find("udev rule 70-quillon.rules"), std::string::npos) << text;

    // The counterpart: when each path can be opened there is nothing to explain, and the note
    // takes no room.
    ViewHarness fine({MakeBridge("b", {Disk(2)}, 2)});
    EXPECT_TRUE(fine.view->ScanNotes()->isHidden());

    // A few paths by name, the others counted.
    const struct {
        std::size_t refused;
        const char* start;
    } counts[] = {
        {1, "1 device path was refused for lack of permission (/dev/sg0). "},
        {3, "3 device paths were refused for lack of permission (/dev/sg0, /dev/sg1, /dev/sg2). "},
        {5, "5 device paths were refused for lack of permission (/dev/sg0, /dev/sg1, /dev/sg2 and 2 more). "},
    };
    // The reports are filled in by hand and given to the static function, so the wording is
    // checked without a window. Three paths at most are named: with five refused, 5 - 3 = 2 are
    // only counted.
    for (const auto& c : counts) {
        ScanReport refused;
        // The count and the list are separate fields and are kept equal here, as the text uses the
        // one for the total and the other for the names.
        refused.pathsRefused = static_cast<unsigned>(c.refused);
        for (std::size_t i = 0; i < c.refused; ++i)
            refused.refusedPaths.push_back("/dev/sg" + std::to_string(i));
        EXPECT_EQ(CQuillonView::ScanNotesText(refused).rfind(c.start, 0), 0u)
            << CQuillonView::ScanNotesText(refused);
    }

    ScanReport missing;
    // No path was refused in this report, so the missing nodes alone must be enough to produce a
    // note.
    missing.passThroughNodesMissing = true;
    EXPECT_NE(CQuillonView::ScanNotesText(missing).find("No SCSI generic nodes"), std::string::npos);

    // A seventeenth bridge is not dropped without a word.
    ScanReport full;
    // One and three cover both forms of the verb, "is" and "are". The whole text is compared, so
    // no other note may be joined to it when nothing else is wrong.
    full.bridgesIgnored = 1;
    EXPECT_EQ(CQuillonView::ScanNotesText(full), "More than 16 bridges were found; 1 is not listed.");
    full.bridgesIgnored = 3;
    EXPECT_EQ(CQuillonView::ScanNotesText(full), "More than 16 bridges were found; 3 are not listed.");
}

}  // namespace
}  // namespace quillon::ui
