// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui/app/CProgressDialog.h"
#include "ui/app/InputBlocker.h"

namespace quillon::test {

// The firmware download's progress window as both toolkits must behave, checked through the
// shared calls. `visible` says whether the toolkit's window is on screen; `closeBox` sends it
// what the title bar's close box sends.

// Template 141 with a bar from 0 to 100 at 0.
inline void ExpectAFreshProgressWindow(ui::CProgressDialog& dlg) {
    EXPECT_EQ(dlg.TemplateId(), 141);
    EXPECT_EQ(dlg.Progress(ui::CProgressDialog::IdProgress), &dlg.Bar());
    int lower = -1, upper = -1;
    dlg.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(dlg.GetPos(), 0);
}

// A step past the upper end starts over from the lower end, as the progress control does.
inline void ExpectStepsStartOverPastTheEnd(ui::CProgressDialog& dlg) {
    dlg.SetStep(30);
    std::vector<int> positions;
    for (int i = 0; i < 4; ++i) {
        dlg.StepIt();
        positions.push_back(dlg.GetPos());
    }
    EXPECT_EQ(positions, (std::vector<int>{30, 60, 90, 0}));
}

// Shown, it holds all input to the program; OK, Cancel and the close box do not end it, only the
// download's own Close does, which gives the input back.
inline void ExpectItStaysUpUntilTheDownloadClosesIt(ui::CProgressDialog& dlg,
                                                    const std::function<bool()>& visible,
                                                    const std::function<void()>& closeBox) {
    dlg.Show();
    EXPECT_TRUE(visible());
    EXPECT_TRUE(ui::InputBlocker::Active());
    dlg.SendCommand(ui::Dialog::IdCancel);
    dlg.SendCommand(ui::Dialog::IdOk);
    closeBox();
    EXPECT_TRUE(visible());
    dlg.Close();
    EXPECT_FALSE(visible());
    EXPECT_FALSE(ui::InputBlocker::Active());
}

}  // namespace quillon::test
