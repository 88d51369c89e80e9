// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/dialogs/EditorOnSimBridge.h"
#include "tests/support/EditorShownValues.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CRAIDEditor.h"
#include "ui/toolkit/ModalRunner.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

namespace ed = editor_id;
namespace ad = advanced_id;
namespace rd = raid_id;

using testing::EditorOnSimBridge;
using testing::kUpdated;

// The editor's "Close" button carries the OK id, so closing that way makes DoModal() return IdOk,
// while Escape gives IdCancel.
constexpr int kClose = Dialog::IdOk;
constexpr int kApply = ed::kApplyChanges;
constexpr int kAdvanced = ed::kAdvanced;
constexpr int kRaid = ed::kRaidConfig;
constexpr int kSave = ed::kSaveConfigFile;

using Win32EditorTest = EditorOnSimBridge;

TEST_F(Win32EditorTest, OpensShowingTheBridgesValuesWithTypingLimits) {
    StartWith();
    auto editor = Open();
    test::ExpectEditorShowsTheSimBridge(*editor);
}

// Runs the first dialog in the program's own modal loop and records the ones opened from it.
class FirstDialogRunsForReal final : public ModalRunner {
  public:
    // The count goes up before the real loop starts, so a dialog opened from inside that loop
    // already finds 1 and takes the other branch. It is noted and cancelled at once, without a
    // loop of its own, which leaves the remaining queued keys to the first dialog.
    int RunModal(Dialog& dialog) override {
        if (ran_++ == 0) return ExecModalRunner().RunModal(dialog);
        opened.push_back(dialog.TemplateId());
        return Dialog::IdCancel;
    }
    // Template ids in the order the dialogs were opened; the first dialog, which really runs, is
    // not among them.
    std::vector<int> opened;

  private:
    int ran_ = 0;
};

// The editor opens with the focus on "Advanced ..." (its first control that takes it), and Enter,
// through the program's modal loop and the dialog manager, presses that button, as on Qt, not
// the default "Close".
TEST_F(Win32EditorTest, EnterOnTheFirstFocusedButtonPressesIt) {
    StartWith();
    FirstDialogRunsForReal runner;
    // Replaces the fixture's scripted runner for this test only. The runner is a local, so modal_
    // is put back at the end, before the local goes away.
    SetModalRunner(&runner);
    auto editor = std::make_unique<CConfigEditor>();
    ASSERT_EQ(editor->AttachDevice(Bridge()), 1);
    // The keys arrive once the editor is on screen; Escape ends it after the Enter.
    PostMessageW(editor->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    // Both keys are queued before the loop starts. Enter opens the Advanced dialog (142), which is
    // cancelled at once, and Escape then ends the editor. Had Enter pressed "Close" instead, the
    // result would be IdOk and the list empty.
    PostMessageW(editor->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(editor->DoModal(), Dialog::IdCancel);
    EXPECT_EQ(runner.opened, std::vector<int>{142});
    SetModalRunner(&modal_);
}

// A click gives "RAID Config ..." the focus (and opens it); back in the editor, Enter presses the
// focused button again, as on Qt, rather than the default "Close".
TEST_F(Win32EditorTest, EnterOnAButtonFocusedByAClickPressesIt) {
    StartWith();
    FirstDialogRunsForReal runner;
    SetModalRunner(&runner);
    auto editor = std::make_unique<CConfigEditor>();
    ASSERT_EQ(editor->AttachDevice(Bridge()), 1);
    HWND raid = editor->Control(kRaid);
    // Button messages carry client coordinates, so (4, 4) is a point just inside the button's top
    // left corner.
    PostMessageW(raid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(raid, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    PostMessageW(raid, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(raid, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(editor->DoModal(), Dialog::IdCancel);
    // One 144 comes from the click and the other from Enter. A single entry would mean Enter had
    // gone elsewhere.
    EXPECT_EQ(runner.opened, (std::vector<int>{144, 144}));
    SetModalRunner(&modal_);
}

TEST_F(Win32EditorTest, ApplyRefusesTheFirstBadFieldAndFocusesIt) {
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {ed::kVendorID, "0AB0C", "Vendor ID must be a 6-digit hexadecimal number"},
        {ed::kChipIDHi, "6", "Chip ID Hi must be a 2-digit hexadecimal number"},
        {ed::kModelID, "-12345", "Model ID must be a 6-digit hexadecimal number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        StartWith();
        auto editor = Open();
        // The field is made enabled and writable first, so that the typing is accepted whatever
        // state the editor opened it in.
        editor->Enable(c.id);
        editor->SetReadOnly(c.id, false);
        ASSERT_TRUE(editor->Type(c.id, c.typed));
        // Drops whatever was said while opening, so the comparison below sees only what Apply
        // says.
        prompt_.Clear();
        ASSERT_TRUE(editor->Click(kApply));
        EXPECT_EQ(Said(),
                  (std::vector<std::pair<std::string, MessageIcon>>{{c.message, MessageIcon::Error}}));
        EXPECT_EQ(editor->FocusedId(), c.id);
        // Checked against the bridge, not the editor: a refused Apply must send no write at all.
        EXPECT_EQ(Writes(), 0);
    }
}

TEST_F(Win32EditorTest, ASpanOfTwoDrivesAndAWaitTimeStepReachTheBridge) {
    StartWith();
    CConfigEditor editor;
    ASSERT_EQ(editor.AttachDevice(Bridge()), 1);
    // Scripts are taken in the order the dialogs open, and this one is still running when its
    // clicks open the other two. The RAID script must therefore be queued before the Advanced one,
    // matching the order of the clicks. Apply comes after both, so that it writes what they handed
    // back.
    modal_.Then([](Dialog& d) {
        ASSERT_TRUE(d.Click(kRaid));
        ASSERT_TRUE(d.Click(kAdvanced));
        ASSERT_TRUE(d.Click(kApply));
        d.Click(kClose);
    });
    modal_.Then([](Dialog& raid) {
        ASSERT_TRUE(raid.Choose(rd::kTypeList, 1));
        raid.UpDown(rd::kUpDown)->StepUp();
        raid.UpDown(rd::kUpDown)->StepUp();
        EXPECT_EQ(raid.Text(rd::kDriveCount), "2");
        ASSERT_TRUE(raid.Choose(rd::kSlot1, 1));
        ASSERT_TRUE(raid.Choose(rd::kSlot2, 2));
        raid.Click(Dialog::IdOk);
    });
    modal_.Then([](Dialog& adv) {
        // Three steps up from the bridge's 5 seconds give the 8 expected at the end.
        for (int i = 0; i < 3; ++i) adv.UpDown(ad::kWaitTimeUpDown)->StepUp();
        adv.Click(Dialog::IdOk);
    });
    EXPECT_EQ(editor.DoModal(), Dialog::IdOk);
    EXPECT_EQ(modal_.Ran(), (std::vector<int>{140, 144, 142}));
    EXPECT_EQ(Said(), (std::vector{kUpdated}));
    const ConfigBlock b = OnBridge();
    EXPECT_EQ(b.GetRaidType(), 0x40);
    EXPECT_EQ(b.GetRaidDriveCount(), 2);
    // Two bits for each slot, the first slot lowest: drive choices 1 and 2 give 1 + (2 << 2) = 9.
    EXPECT_EQ(b.GetDeviceOrder(), 0x09);
    EXPECT_EQ(b.GetStartWaitTime(), 8);
    // The last byte of the 512-byte block holds its checksum, which must have been brought up to
    // date after the changes.
    EXPECT_EQ(b.Data()[511], b.ComputeChecksum());
}

TEST_F(Win32EditorTest, ApplyWithoutTypingWritesEveryTextByteBackAsItWasRead) {
    StartWith([](ConfigBlock& b) {
        // Seven bytes, including ones above 0x7F and a control character. They survive only if
        // each byte becomes one character and back; a code page conversion could alter some, such
        // as 0x80. The text is checked once as shown and once as written back.
        b.SetVendorText("\xC4\xE9\xFF\x80 \x01z");
        b.SetSourceFlags(0);
    });
    auto editor = Open();
    EXPECT_EQ(editor->Text(ed::kVendorText), "\xC4\xE9\xFF\x80 \x01z");
    ASSERT_TRUE(editor->Click(kApply));
    EXPECT_EQ(Said(), (std::vector{kUpdated}));
    EXPECT_EQ(OnBridge().GetVendorText(), "\xC4\xE9\xFF\x80 \x01z");
}

TEST_F(Win32EditorTest, SaveGoesThroughTheSaveAsDialogWithTheFilter) {
    StartWith();
    auto editor = Open();
    char dir[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    // GetTempPathA ends the folder with a backslash, so the name follows directly.
    const std::string path = std::string(dir) + "quillon-win32ui-save.txt";
    // A file left from an earlier run would let the content check pass without a save.
    std::remove(path.c_str());
    files_.Choose(path);
    ASSERT_TRUE(editor->SendCommand(kSave));
    ASSERT_EQ(files_.Requests().size(), 1u);
    EXPECT_TRUE(files_.Requests()[0].save);
    // Description and pattern are separated by a bar, and two bars end the list.
    EXPECT_EQ(files_.Requests()[0].filter, "Firmware Configuration File (*.txt)|*.txt||");
    EXPECT_EQ(files_.Requests()[0].parent, editor.get());
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Configuration file saved successfully!"});
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("VendorText=Tevano"), std::string::npos);
    // Windows refuses to delete a file that is still open this way, so the stream is closed first.
    in.close();
    std::remove(path.c_str());
}

}  // namespace
}  // namespace quillon::ui
