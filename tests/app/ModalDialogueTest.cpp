// SPDX-License-Identifier: MIT
// Modal means modal: while a dialogue of the view is under way (a file dialog, the firmware
// question, the progress window, an editor) the main window takes no input, the commands that could
// change the list of bridges or start a second transfer are refused, and the bridge written is the
// bridge and the image the user confirmed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/ViewHarness.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/TempFolder.h"
#include "ui/app/CProgressDialog.h"
#include "ui/app/DownloadConfirmation.h"

namespace quillon::ui {
namespace {

using test::Disk;
using test::MakeBridge;
using test::MakeImage;

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kWriteBuffer = 0x3B;

class ModalDialogueTest : public ::testing::Test {
  protected:
    ModalDialogueTest() { h.frame.show(); }

    std::size_t FirmwareWrites() const {
        std::size_t n = 0;
        for (const auto& s : h.transport.SentCommands()) n += s.cdb[0] == kWriteBuffer && s.cdb[4] == 0x00;
        return n;
    }
    bool NoteShown() const { return !h.view->BridgesChangedNote()->isHidden(); }

    test::ViewHarness h{{MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}};
    test::TempFolder dir;
    std::vector<std::uint8_t> image = MakeImage(4000, 4000, 2, 0x0A);
};

TEST_F(ModalDialogueTest, UnderTheQuestionNothingElseStartsAndTheConfirmedImageGoesToTheConfirmedBridge) {
    test::ShellUnderTest shell = h.Shell();
    test::ExpectNothingElseStartsUnderTheFirmwareQuestion(shell, [&] {
        // Neither the menu nor the form takes input (the window itself stays enabled: it owns the box).
        EXPECT_FALSE(h.frame.menuBar()->isEnabled());
        EXPECT_FALSE(h.view->isEnabled());
    });
    EXPECT_EQ(FirmwareWrites(), 1u);
}

struct ChangeUnderQuestion {
    const char* what;
    std::function<void(test::ViewHarness&)> change;
    const char* said;
};

void PrintTo(const ChangeUnderQuestion& c, std::ostream* os) {
    *os << c.what;
}

class ChangedUnderTheQuestion : public ModalDialogueTest,
                                public ::testing::WithParamInterface<ChangeUnderQuestion> {};

// Should anything get past the refusals (the document rescanned), the answer no longer counts: nothing is
// sent and the user is told why.
TEST_P(ChangedUnderTheQuestion, AnOkSendsNothing) {
    h.files.Choose(dir.WriteFile("good.upd", image));
    h.prompt.AnswerConfirm(true);
    h.prompt.WhileAsking([&] { GetParam().change(h); });

    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));

    EXPECT_EQ(FirmwareWrites(), 0u);
    EXPECT_EQ(h.work.starts, 0);
    EXPECT_EQ(h.prompt.LastText(), GetParam().said);
    EXPECT_EQ(h.prompt.LastIcon(), MessageIcon::Error);
    EXPECT_TRUE(h.frame.InputEnabled());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Changes, ChangedUnderTheQuestion, ::testing::Values(
    ChangeUnderQuestion{"TheListWasRebuilt",
                        [](test::ViewHarness& h) { h.doc.Rescan(); },
                        DownloadConfirmation::kBridgeChanged},
    ChangeUnderQuestion{"TheBridgeWentAway",
                        [](test::ViewHarness& h) { h.Unplug("a"); h.doc.Rescan(); },
                        DownloadConfirmation::kBridgeChanged}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

TEST_F(ModalDialogueTest, TheProgressWindowBelongsToTheMainWindowWhichTakesNoInputMeanwhile) {
    h.files.Choose(dir.WriteFile("good.upd", image));
    h.prompt.AnswerConfirm(true);
    h.work.finishAfterSleeps = 1;
    bool seen = false;
    h.work.duringSleep = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = dynamic_cast<CProgressDialog*>(w);
            if (!progress || !progress->isVisible()) continue;
            seen = true;
            // Owned by the main window, so it stays above it; the main window is locked.
            EXPECT_EQ(progress->parentWidget(), &h.frame);
            EXPECT_FALSE(h.frame.InputEnabled());
        }
    };
    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));
    EXPECT_TRUE(seen);
    EXPECT_EQ(FirmwareWrites(), 1u);
}

TEST_F(ModalDialogueTest, TheEditorBelongsToTheMainWindowAndTheFocusComesBackAfterwards) {
    test::ExpectTheEditorBelongsToTheMainWindow(
        *h.view, h.modal, [this](Dialog& editor) { return editor.parentWidget() == &h.frame; },
        [this] { return h.frame.InputEnabled(); });
    // Under the editor the list stays as it is.
    h.modal.Then([&](Dialog& editor) {
        h.view->OnRescanBus();
        editor.Click(Dialog::IdCancel);
    });
    EXPECT_TRUE(h.view->Click(CQuillonView::IdConfigurationEditor));
    EXPECT_EQ(h.modal.Ran(), (std::vector<int>{140, 140}));
    EXPECT_TRUE(NoteShown());

    // With no control of the form focused when a dialogue starts (here a cancelled file dialog),
    // the tree has the focus after it.
    h.files.Cancel();
    h.view->Control(CQuillonView::IdConfigurationEditor)->clearFocus();
    ASSERT_EQ(h.view->FocusedId(), kNoId);
    h.view->OnDownloadFirmware();
    EXPECT_TRUE(h.frame.InputEnabled());
    EXPECT_EQ(h.view->FocusedId(), CQuillonView::IdTree);
    // Nothing is modal any more: the close the window manager sends for Alt+F4 is taken.
    EXPECT_FALSE(h.view->IsBusy());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(h.frame.close());
    EXPECT_FALSE(h.frame.isVisible());
}

}  // namespace
}  // namespace quillon::ui
