// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/AdvancedOptionsChecks.h"
#include "tests/support/RaidControlsOfType.h"
#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CConfigEditor.h"
#include "ui/dialogs/CRAIDEditor.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

namespace ad = advanced_id;
namespace rd = raid_id;

// Compared whole with what the prompt recorded, so the wording here must match the dialog's
// message character for character.
const char kOrder[] = "Invalid Device Order: the selected devices must be different with each other!";

// Reads at most 127 characters, as the buffer keeps one for the terminator. If the call fails, the
// zeroed buffer gives an empty string, so a missing window shows up as a caption mismatch.
std::string Caption(const Window& w) {
    char text[128] = {};
    GetWindowTextA(w.Handle(), text, sizeof text);
    return text;
}

// Asks the native combo box itself rather than the dialog's model. The id must name a combo box,
// since other controls don't answer CB_GETCOUNT with a count.
int Count(const Dialog& d, int id) {
    return static_cast<int>(SendMessageW(d.Control(id), CB_GETCOUNT, 0, 0));
}

class Win32DialogTest : public ::testing::Test {
  protected:
    testing::ScriptedPrompt prompt_;
    testing::ScriptedModalRunner modal_;
    // Declared last because it takes the addresses of the two doubles above: it is built after
    // them and destroyed before them. No file chooser is supplied, so a test here must not reach a
    // file dialog.
    ScopedServices services_{&prompt_, nullptr, &modal_};
};

// Captions and controls are read without Create() being called. The editor is declared first so
// that it outlives the two dialogs it owns.
TEST_F(Win32DialogTest, TheDialogsAreMadeFromTheirTemplates) {
    CConfigEditor editor;
    CAdvancedEditor advanced(&editor);
    CRAIDEditor raid(&editor);
    const struct {
        const Dialog* dlg;
        const char* caption;
        int id;
    } dialogs[] = {{&editor, "Configuration Editor", 140},
                   {&advanced, "Advanced Options", 142},
                   {&raid, "RAID Config", 144}};
    for (const auto& d : dialogs) {
        EXPECT_EQ(Caption(*d.dlg), d.caption);
        EXPECT_EQ(d.dlg->TemplateId(), d.id);
        for (const ControlTemplate& c : d.dlg->Template().controls) {
            // Controls carrying kNoId can't be told apart by id, so only the others are looked up.
            if (c.id != kNoId) {
                EXPECT_NE(d.dlg->Control(c.id), nullptr) << d.id << " " << c.id;
            }
        }
    }
    // Owned by the editor, as the framework's dialogs are by the active window.
    EXPECT_EQ(GetWindow(advanced.Handle(), GW_OWNER), editor.Handle());
}

TEST_F(Win32DialogTest, AdvancedOptionsOnlyTheUpDownControlIsUsable) {
    CAdvancedEditor dlg;
    test::ExpectOnlyTheWaitTimeIsUsable(dlg, [&dlg](int id) { return Count(dlg, id); });
}

TEST_F(Win32DialogTest, AdvancedOptionsShowsAndReadsTheEntriesAndTheSteppedWaitTime) {
    test::ExpectEntriesShownAndReadBack(modal_);
}

// The native control, as the user drives it: Up and Down pressed in the edit, clicks on the arrows.
// A stored value outside the range is brought into it by the first step, so OK is never blocked.
TEST_F(Win32DialogTest, AdvancedOptionsTheWaitTimeStepsByTheNativeArrowsAndKeys) {
    test::ExpectTheWaitTimeStepsByTheArrowsAndKeys(
        prompt_, modal_,
        [](Dialog& d) {
            ShowWindow(d.Handle(), SW_SHOW);
            EXPECT_TRUE(GetWindowLongW(d.Control(ad::kWaitTime), GWL_STYLE) & WS_TABSTOP);
        },
        [](Dialog& d, bool up) {
            HWND edit = d.Control(ad::kWaitTime);
            const WPARAM key = up ? VK_UP : VK_DOWN;
            SendMessageW(edit, WM_KEYDOWN, key, 1);
            // For a key release, bits 30 and 31 say the key was down and is now going up; the low
            // word is a repeat count of 1.
            SendMessageW(edit, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        },
        [](Dialog& d, bool up) {
            HWND upDown = d.Control(ad::kWaitTimeUpDown);
            RECT r{};
            GetClientRect(upDown, &r);
            // The up arrow fills the upper half of the control and the down arrow the lower, so
            // the click lands in the middle of one half: with a height of 20, y is 5 for up and 15
            // for down.
            const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
            SendMessageW(upDown, WM_LBUTTONDOWN, MK_LBUTTON, at);
            // The release must follow each press, or the control would keep the mouse captured and
            // go on repeating the step.
            SendMessageW(upDown, WM_LBUTTONUP, 0, at);
        });
}

TEST_F(Win32DialogTest, AdvancedOptionsRefusesAWaitTimeOutsideTheRange) {
    test::ExpectOkChecksTheWaitTime(prompt_, modal_);
}

TEST_F(Win32DialogTest, RaidConfigOpensWithTheControlsOfItsType) {
    for (const auto& c : test::kRaidTypeCases) {
        SCOPED_TRACE(c.type);
        CRAIDEditor dlg;
        // The values go in before Create(), so the dialog opens already showing the controls of
        // that type. A new dialog for each case keeps one type's state out of the next.
        dlg.SetValues(test::RaidShownValues(c.type));
        dlg.Create();
        test::ExpectRaidControlsOfType(dlg, c);
    }
}

TEST_F(Win32DialogTest, RaidConfigRefusesASpanUntilTheDrivesAreCounted) {
    CRAIDEditor dlg;
    dlg.SetValues({});
    // Queued before DoModal(), which runs it. A refused OK leaves the dialog open, so the steps
    // after it act on the same dialog.
    modal_.Then([](Dialog& d) {
        d.Choose(rd::kTypeList, 1);
        d.UpDown(rd::kUpDown)->StepUp();
        d.Click(Dialog::IdOk);  // 1 drive: refused
        d.UpDown(rd::kUpDown)->StepUp();
        // With two drives counted, slot 1 still holds 0, so choosing 3 for slot 2 makes the order
        // valid.
        d.Choose(rd::kSlot2, 3);
        d.Click(Dialog::IdOk);
    });
    EXPECT_EQ(dlg.DoModal(), Dialog::IdOk);
    // Exactly one message: the first OK was refused and the second was not.
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kOrder});
    EXPECT_EQ(dlg.Values(), (RaidValues{kRaidSpan, 2, "", {0, 3, 0, 0}}));
}

TEST_F(Win32DialogTest, EscapeAndTheCloseBoxAreCancel) {
    for (UINT message : {WM_COMMAND, WM_CLOSE}) {
        CAdvancedEditor dlg;
        // The step in the script takes the shown time from 5 to 6. Finding 5 in Values()
        // afterwards proves that a cancelled dialog hands nothing back.
        dlg.SetValues({.WaitTime = 5});
        modal_.Then([message](Dialog& d) {
            d.UpDown(ad::kWaitTimeUpDown)->StepUp();
            // The dialog manager turns Escape into IDCANCEL and the close box into WM_CLOSE, which
            // it answers with IDCANCEL too.
            SendMessageW(d.Handle(), message, message == WM_COMMAND ? MAKEWPARAM(IDCANCEL, BN_CLICKED) : 0,
                         0);
        });
        EXPECT_EQ(dlg.DoModal(), Dialog::IdCancel);
        EXPECT_EQ(dlg.Values().WaitTime, 5);
    }
}

}  // namespace
}  // namespace quillon::ui
