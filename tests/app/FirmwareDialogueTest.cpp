// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/ViewHarness.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/BridgeLockHeldElsewhere.h"
#include "tests/support/BridgeLockPlace.h"
#include "tests/support/LimitedTransport.h"
#include "tests/support/TempFolder.h"
#include "ui/app/CProgressDialog.h"
#include "ui/app/InputBlocker.h"

namespace quillon::ui {
namespace {

using test::Disk;
using test::MakeBridge;
using test::MakeImage;

// Drives the firmware download from the button click to its last message, against the harness's
// fake file dialog, prompts, transport and worker. Answers for the dialogs must be queued before
// Click, because Click comes back only once the whole run is over. What happened is then read from
// the recorded prompts, sleeps and sent commands. While the work "runs", the only way to look at
// the progress window is a hook called during each fake sleep, which is how the bar positions are
// collected.
const char* const kFilter = "Firmware Binary File (*.upd)|*.upd||";
const std::string& kCompleted = test::kFirmwareCompleted;
const char* const kFailed = "Download Firmware Failed!";
const std::string& kNewerQuestionForTheBridge = test::kNewerFirmwareQuestionForTheDisk;

constexpr std::uint8_t kWriteBuffer = 0x3B;

// The progress window on screen, if any.
CProgressDialog* ShownProgress() {
    // The main frame is a top-level widget too, so the cast picks out progress windows, and the
    // visibility check skips one that is hidden but not yet destroyed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* p = dynamic_cast<CProgressDialog*>(w);
        if (p && p->isVisible()) return p;
    }
    return nullptr;
}

class FirmwareDialogueTest : public ::testing::Test {
  public:
    FirmwareDialogueTest() { h.frame.show(); }

    std::size_t FirmwareWrites() const {
        std::size_t n = 0;
        // The condition adds 1 or 0. A write-buffer command with anything but zero in byte 4 is
        // left out, so a whole successful download of the good image counts as 1.
        for (const auto& s : h.transport.SentCommands()) n += s.cdb[0] == kWriteBuffer && s.cdb[4] == 0x00;
        return n;
    }

    std::string GoodImage() { return dir.WriteFile("good.upd", image); }

    // One bridge with one disk: tests rely on it being device 0, Bridges()[0] and the root's only
    // child.
    test::ViewHarness h{{MakeBridge("disk", {Disk(0)}, 1)}};
    test::TempFolder dir;
    std::vector<std::uint8_t> image = MakeImage(4000, 4000, 2, 0x0A);
};

TEST_F(FirmwareDialogueTest, AsksForAnUpdFileOwnedByTheView) {
    h.files.Cancel();

    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));

    ASSERT_EQ(h.files.Requests().size(), 1u);
    // An open dialog, not a save one. Its parent is the view itself, while the progress window
    // further down belongs to the frame.
    EXPECT_FALSE(h.files.Requests()[0].save);
    EXPECT_EQ(h.files.Requests()[0].filter, kFilter);
    EXPECT_EQ(h.files.Requests()[0].parent, h.view);
}

struct StopCase {
    // Also becomes the end of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* what;
    // Runs before the click. It gets the fixture as well as its parts because a case may need
    // GoodImage(), which is why the fixture's members are public.
    std::function<void(FirmwareDialogueTest&, test::ViewHarness&, test::TempFolder&)> prepare;
    std::vector<std::string> said;
};

// GoogleTest finds this by the argument's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.what;
}

class StopsBeforeSending : public FirmwareDialogueTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopsBeforeSending, NothingReachesTheBridge) {
    GetParam().prepare(*this, h, dir);

    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));

    // The whole list is compared, so an extra prompt fails the case as surely as a missing one. An
    // unsuitable file must be refused before the question is asked.
    EXPECT_EQ(h.prompt.Texts(), GetParam().said);
    EXPECT_EQ(FirmwareWrites(), 0u);
    // Start counts refused attempts too, so zero means that no thread was even asked for.
    EXPECT_EQ(h.work.starts, 0);
    EXPECT_EQ(ShownProgress(), nullptr);
    EXPECT_TRUE(h.transport.Bridges()[0].firmware.empty());
    EXPECT_TRUE(h.view->IsEnabled(CQuillonView::IdDownloadFirmware));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, StopsBeforeSending, ::testing::Values(
    StopCase{"FileDialogCancelled",
             [](auto&, test::ViewHarness& h, test::TempFolder&) { h.files.Cancel(); },
             {}},
    StopCase{"ConfirmationCancelled",
             [](FirmwareDialogueTest& t, test::ViewHarness& h, test::TempFolder&) {
                 h.files.Choose(t.GoodImage());
                 // The question is still shown and recorded, so it is the one text expected here.
                 h.prompt.AnswerConfirm(false);
             },
             {kNewerQuestionForTheBridge}},
    StopCase{"NotForThisDevice",
             [](auto&, test::ViewHarness& h, test::TempFolder& dir) {
                 std::vector<std::uint8_t> bad = MakeImage(4000);
                 // One changed byte in an otherwise good image is enough for the refusal.
                 bad[64] = 0x00;
                 h.files.Choose(dir.WriteFile("bad.upd", bad));
             },
             {"The firmware is not for this selected device"}},
    StopCase{"Inconsistent",
             [](auto&, test::ViewHarness& h, test::TempFolder& dir) {
                 // The good image passes 4000 for both sizes; here they disagree, 4000 against
                 // 5000.
                 h.files.Choose(dir.WriteFile("long.upd", MakeImage(4000, 5000)));
             },
             {"Inconsistent firmware file"}}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

// A file that is no image: the message, and below it the file and why.
TEST_F(FirmwareDialogueTest, ARefusedFileIsNamedWithItsReasonBelowTheMessage) {
    const std::string missing = (dir.Path() / "none.upd").string();
    const struct {
        std::string chosen;
        std::string said;
    } cases[] = {
        {missing, "Couldn't find firmware file !\n" + missing + ": No such file or directory"},
        {dir.Path().string(), "Not a valid firmware file!\n" + dir.Path().string() + ": is a folder"},
    };
    for (const auto& c : cases) {
        // Texts pile up over clicks; without this the second case would also see the first one's
        // message.
        h.prompt.Clear();
        h.files.Choose(c.chosen);
        EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));
        EXPECT_EQ(h.prompt.Texts(), std::vector<std::string>{c.said});
        EXPECT_EQ(FirmwareWrites(), 0u);
    }
}

// Another Quillon program writes to the bridge when the download would start: the worker does not
// wait on it behind the progress window; the download fails at once saying why.
TEST_F(FirmwareDialogueTest, AnotherWriteToTheBridgeFailsTheDownloadAtOnceSayingWhy) {
    const test::BridgeLockPlace locks;
    test::LimitedTransport locked(h.transport, std::nullopt);
    // The download and the other holder must use the same lock folder, or they would never meet.
    locked.bridgeLockFolder = locks.Text();
    h.doc.GetDevice(0)->Transport = &locked;
    const test::BridgeLockHeldElsewhere other(locks.Text(), "000AB00000000001");
    // If the lock were not really taken, the download would go through and the test would prove
    // nothing about waiting.
    ASSERT_TRUE(other.Held());
    h.files.Choose(GoodImage());
    h.prompt.AnswerConfirm(true);

    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));

    EXPECT_EQ(h.prompt.Texts(),
              (std::vector<std::string>{
                  kNewerQuestionForTheBridge,
                  std::string(kFailed) + "\nAnother Quillon program is writing to bridge 000AB00000000001; "
                                         "nothing was sent. Try again when it has finished."}));
    EXPECT_EQ(FirmwareWrites(), 0u);
    EXPECT_TRUE(h.transport.Bridges()[0].firmware.empty());
}

TEST_F(FirmwareDialogueTest, ASuccessfulDownloadRunsBehindTheProgressWindowAndFillsTheBar) {
    QTreeWidgetItem* selected = h.Current();
    std::vector<int> positions;
    test::ShellUnderTest shell = h.Shell();
    test::ExpectTheFirmwareGoesBehindTheProgressWindowAfterTheQuestion(
        shell,
        [] {
            CProgressDialog* progress = ShownProgress();
            return progress ? progress->windowTitle().toStdString() : std::string();
        },
        [&] {
            CProgressDialog* progress = ShownProgress();
            // Inside a lambda this leaves only the lambda, not the test; the missing position then
            // shows up in the comparison below.
            ASSERT_NE(progress, nullptr);
            EXPECT_FALSE(progress->windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(progress->parentWidget(), &h.frame);
            EXPECT_EQ(progress->Bar().minimum(), 0);
            EXPECT_EQ(progress->Bar().maximum(), 100);
            positions.push_back(progress->Bar().Pos());
            // Nothing the user does starts a command meanwhile, and Escape leaves the window up.
            QTest::mouseClick(h.view->Button(CQuillonView::IdRescanBus), Qt::LeftButton);
            QTest::keyClick(progress, Qt::Key_Escape);
            EXPECT_TRUE(progress->isVisible());
        });

    // One poll of 800 ms with its step to 10, then two half steps of 45 with their pauses.
    EXPECT_EQ(h.work.sleeps, (std::vector<int>{800, 50, 100}));
    // The hook runs before the work may finish, so the first look sees 0. The poll then moves the
    // bar to 10, and the remaining 90 goes in two halves: 55, then 100.
    EXPECT_EQ(positions, (std::vector<int>{0, 55, 100}));
    EXPECT_EQ(FirmwareWrites(), 1u);
    // Nothing is rescanned: the same item, the old identification.
    EXPECT_EQ(h.Current(), selected);
    EXPECT_EQ(h.ChildTexts(), std::vector<std::string>{"Tevano  Bridge disk     1.05"});
}

TEST_F(FirmwareDialogueTest, AWorkerDoneAtOnceStillEndsWithAFullBar) {
    h.files.Choose(GoodImage());
    h.prompt.AnswerConfirm(true);
    std::vector<int> positions;
    h.work.duringSleep = [&] { positions.push_back(ShownProgress()->Bar().Pos()); };

    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));

    // finishAfterSleeps stays 0, so the work ends inside Start and there is no 800 ms poll. The
    // bar is still at 0, so the two halves are 50 each, not 45.
    EXPECT_EQ(h.work.sleeps, (std::vector<int>{50, 100}));
    EXPECT_EQ(positions, (std::vector<int>{50, 100}));
    EXPECT_EQ(h.prompt.LastText(), kCompleted);
}

struct FailureCase {
    const char* what;
    bool unplug;
    bool refuseThread;
    std::size_t writes;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class DownloadFails : public FirmwareDialogueTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFails, TheProgressWindowClosesAndTheFailureIsShown) {
    const FailureCase& c = GetParam();
    h.files.Choose(GoodImage());
    h.prompt.AnswerConfirm(true);
    // The work runs at the end of the first sleep, so the unplugged case goes through one poll
    // with the window up before it fails.
    h.work.finishAfterSleeps = 1;
    h.work.refuse = c.refuseThread;
    if (c.unplug) h.Unplug("disk");

    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));

    // The system's words; below them why, when the core knows.
    if (c.unplug) {
        // rfind from position 0 only asks whether the text starts this way; the path and the
        // reason after it are left open.
        EXPECT_EQ(h.prompt.LastText().rfind(std::string(kFailed) + "\nThe device path ", 0), 0u)
            << h.prompt.LastText();
    } else {
        EXPECT_EQ(h.prompt.LastText(), kFailed);
    }
    EXPECT_EQ(h.prompt.LastIcon(), MessageIcon::Error);
    // A refused Start never stores the work, so nothing is waited for. The single 800 in the other
    // case shows that the missing bridge is noticed by the worker, not before the window opens.
    EXPECT_EQ(h.work.sleeps,
              c.refuseThread ? std::vector<int>{} : std::vector<int>{800});  // no finishing steps
    EXPECT_EQ(FirmwareWrites(), c.writes);
    EXPECT_TRUE(h.transport.Bridges()[0].firmware.empty());
    EXPECT_EQ(ShownProgress(), nullptr);
    // A block left behind on this path would keep the user out of the main window after the
    // failure.
    EXPECT_FALSE(InputBlocker::Active());
    // The unplugged bridge stays in the tree, as a failed download does not rescan either.
    EXPECT_EQ(h.Root()->childCount(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Failures, DownloadFails, ::testing::Values(
    FailureCase{"BridgeUnplugged", true, false, 0},
    FailureCase{"NoThread", false, true, 0}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

}  // namespace
}  // namespace quillon::ui
