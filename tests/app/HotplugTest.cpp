// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <functional>

#include "tests/app/ViewHarness.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/TempFolder.h"
#include "ui/app/DeviceEventSource.h"

namespace quillon::ui {
namespace {

using test::Disk;
using test::MakeBridge;

// Device events fired by the test instead of the kernel.
class FakeDeviceEvents final : public DeviceEventSource {
  public:
    void Watch(std::function<void()> changed) override { changed_ = std::move(changed); }
    // Calls the callback directly, so the view has reacted by the time this returns. Watch must
    // have been called first, since an empty std::function throws.
    void Fire() { changed_(); }

  private:
    std::function<void()> changed_;
};

class Hotplug : public ::testing::Test {
  protected:
    Hotplug() { h.view->WatchDevices(events); }
    // isHidden reads the note's own flag, so the answer does not depend on whether the window
    // around it is on screen.
    bool NoteShown() const { return !h.view->BridgesChangedNote()->isHidden(); }
    int Listed() const { return h.doc.DeviceCount(); }

    test::ViewHarness h{{MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}};
    FakeDeviceEvents events;
};

TEST_F(Hotplug, WithNothingOpenAChangeRescansByItself) {
    h.Unplug("a");
    events.Fire();
    EXPECT_EQ(Listed(), 1);
    EXPECT_EQ(h.ChildTexts().size(), 1u);
    EXPECT_FALSE(NoteShown());
}

TEST_F(Hotplug, UnderAnOpenDialogOnlyTheNoteShowsAndItsButtonRescans) {
    std::size_t inquiries = 0;
    h.modal.Then([&](Dialog&) {
        h.Unplug("a");
        // Taken after the unplugging and right before the event, so any inquiry beyond it was
        // caused by the event.
        inquiries = h.Sent(0x12);
        events.Fire();
        // The editor still works on its bridge: nothing was scanned under it.
        EXPECT_EQ(h.Sent(0x12), inquiries);
        EXPECT_EQ(Listed(), 2);
        EXPECT_TRUE(NoteShown());
    });
    EXPECT_TRUE(h.view->Click(CQuillonView::IdConfigurationEditor));
    // The checks above live in the scripted step; without this, an editor that never opened would
    // let them pass unseen.
    ASSERT_TRUE(h.modal.AllPlayed());
    EXPECT_EQ(Listed(), 2);
    ASSERT_TRUE(NoteShown());
    EXPECT_EQ(h.view->BridgesChangedButton()->text(), "Rescan");

    QTest::mouseClick(h.view->BridgesChangedButton(), Qt::LeftButton);
    EXPECT_EQ(Listed(), 1);
    EXPECT_FALSE(NoteShown());
}

TEST_F(Hotplug, DuringAFirmwareTransferNothingIsRescanned) {
    test::TempFolder dir;
    h.files.Choose(dir.WriteFile("good.upd", test::MakeImage(4000)));
    h.prompt.AnswerConfirm(true);
    // The event is fired at the first sleep and the work runs only at the second, so the event
    // falls while the transfer is still pending.
    h.work.finishAfterSleeps = 2;
    int fired = 0;
    std::size_t inquiries = h.Sent(0x12);
    h.work.duringSleep = [&] {
        // Only the first sleep fires an event; the later ones just count.
        if (fired++ == 0) {
            events.Fire();
            EXPECT_EQ(h.Sent(0x12), inquiries);
        }
    };
    EXPECT_TRUE(h.view->Click(CQuillonView::IdDownloadFirmware));
    EXPECT_GT(fired, 0);
    // The baseline dates from before the click, so this covers the whole download and its end.
    EXPECT_EQ(h.Sent(0x12), inquiries) << "no rescan after the transfer either, until asked";
    EXPECT_TRUE(NoteShown());
}

}  // namespace
}  // namespace quillon::ui
