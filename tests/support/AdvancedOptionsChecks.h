// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/toolkit/ScriptedModalRunner.h"
#include "tests/support/toolkit/ScriptedPrompt.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/toolkit/UpDownControl.h"

namespace quillon::test {

// The Advanced Options dialog as both toolkits must show it, checked through the shared calls.
// A toolkit's own test adds what only its controls can show (native keys, Tab's order).

// Only the wait time's up-down is usable; its edit is read-only rather than disabled, so the
// arrows and the keyboard reach it while nothing can be typed; the lists hold their entries.
// `count` gives a drop-down list's number of entries as the toolkit's own control holds them.
inline void ExpectOnlyTheWaitTimeIsUsable(ui::CAdvancedEditor& dlg, const std::function<int(int id)>& count) {
    namespace ad = ui::advanced_id;
    for (int id : {ad::kMasterPIO, ad::kMasterDMA, ad::kMasterUDMA, ad::kSlavePIO, ad::kSlaveDMA,
                   ad::kSlaveUDMA, ad::kReadPayload, ad::kWritePayload})
        EXPECT_FALSE(dlg.IsEnabled(id)) << id;
    for (int id : {ad::kWaitTimeUpDown, 1, 2}) EXPECT_TRUE(dlg.IsEnabled(id)) << id;
    EXPECT_TRUE(dlg.IsEnabled(ad::kWaitTime));
    EXPECT_TRUE(dlg.IsReadOnly(ad::kWaitTime));
    EXPECT_FALSE(dlg.Type(ad::kWaitTime, "9"));
    const struct {
        int id;
        int count;
    } lists[] = {{ad::kMasterPIO, 5}, {ad::kMasterDMA, 3}, {ad::kMasterUDMA, 7},   {ad::kSlavePIO, 5},
                 {ad::kSlaveDMA, 3},  {ad::kSlaveUDMA, 7}, {ad::kReadPayload, 15}, {ad::kWritePayload, 15}};
    for (const auto& l : lists) EXPECT_EQ(count(l.id), l.count) << l.id;
    dlg.Create();
    EXPECT_EQ(dlg.UpDown(ad::kWaitTimeUpDown)->Lower(), 2);
    EXPECT_EQ(dlg.UpDown(ad::kWaitTimeUpDown)->Upper(), 35);
}

// The entries shown as selections and read back, the wait time stepped by the up-down (it stops
// at the top of its range), a payload with no entry read back as none.
inline void ExpectEntriesShownAndReadBack(ui::testing::ScriptedModalRunner& modal) {
    namespace ad = ui::advanced_id;
    ui::CAdvancedEditor dlg;
    dlg.SetValues({.WaitTime = 34,
                   .MasterPIO = 3,
                   .MasterDMA = 1,
                   .MasterUDMA = 5,
                   .SlavePIO = 0,
                   .SlaveDMA = 2,
                   .SlaveUDMA = 6,
                   .ReadPayload = 14,
                   .WritePayload = 15});  // no such entry
    modal.Then([](ui::Dialog& d) {
        EXPECT_EQ(d.Text(ad::kWaitTime), "34");
        EXPECT_EQ(d.Text(ad::kMasterPIO), "PIO 3");
        EXPECT_EQ(d.Text(ad::kSlaveUDMA), "UDMA 6");
        EXPECT_EQ(d.Text(ad::kReadPayload), "4096");
        EXPECT_EQ(d.Selection(ad::kWritePayload), -1);
        for (int i = 0; i < 3; ++i) d.UpDown(ad::kWaitTimeUpDown)->StepUp();
        EXPECT_EQ(d.Text(ad::kWaitTime), "35");
        d.Click(ui::Dialog::IdOk);
    });
    ASSERT_EQ(dlg.DoModal(), ui::Dialog::IdOk);
    EXPECT_EQ(dlg.Values(), (AdvancedValues{35, 3, 1, 5, 0, 2, 6, 14, -1}));
}

// The wait time is the one value OK checks. The edit is made writable here so that any text can
// be put in; in the dialog only the up-down control writes to it.
inline void ExpectOkChecksTheWaitTime(ui::testing::ScriptedPrompt& prompt,
                                      ui::testing::ScriptedModalRunner& modal) {
    namespace ad = ui::advanced_id;
    const struct {
        const char* text;
        const char* refusal;  // nullptr: accepted
        int value;
    } cases[] = {
        {"abc", "Please enter an integer.", 0},
        {"", "Please enter an integer.", 0},
        {"1", "Please enter an integer between 2 and 35.", 0},
        {"36", "Please enter an integer between 2 and 35.", 0},
        {"2", nullptr, 2},
        {" 35 ", nullptr, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompt.Clear();
        ui::CAdvancedEditor dlg;
        dlg.SetValues({.WaitTime = 5});
        modal.Then([&](ui::Dialog& d) {
            d.SetReadOnly(ad::kWaitTime, false);
            ASSERT_TRUE(d.Type(ad::kWaitTime, c.text));
            d.Click(ui::Dialog::IdOk);
        });
        const int result = dlg.DoModal();
        if (c.refusal) {
            EXPECT_EQ(result, -1);  // still open
            EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(prompt.LastIcon(), MessageIcon::Error);
            EXPECT_EQ(dlg.FocusedId(), ad::kWaitTime);
        } else {
            EXPECT_EQ(result, ui::Dialog::IdOk);
            EXPECT_TRUE(prompt.Said().empty());
            EXPECT_EQ(dlg.Values().WaitTime, c.value);
        }
    }
}

// The wait time as the user drives the toolkit's own controls: Up and Down pressed in the edit,
// clicks on the lower and the upper arrow. A stored value outside the range is brought into it by
// the first step, so OK is never blocked. `key` presses a key in the edit (true for Up), `click`
// clicks an arrow (true for the upper one); `prepare` readies the shown dialog for them.
inline void ExpectTheWaitTimeStepsByTheArrowsAndKeys(ui::testing::ScriptedPrompt& prompt,
                                                     ui::testing::ScriptedModalRunner& modal,
                                                     const std::function<void(ui::Dialog&)>& prepare,
                                                     const std::function<void(ui::Dialog&, bool up)>& key,
                                                     const std::function<void(ui::Dialog&, bool up)>& click) {
    namespace ad = ui::advanced_id;
    ui::CAdvancedEditor dlg;
    dlg.SetValues({.WaitTime = 50});
    modal.Then([&](ui::Dialog& d) {
        prepare(d);
        key(d, true);
        EXPECT_EQ(d.Text(ad::kWaitTime), "35");
        key(d, false);
        EXPECT_EQ(d.Text(ad::kWaitTime), "34");
        click(d, false);
        click(d, false);
        EXPECT_EQ(d.Text(ad::kWaitTime), "32");
        click(d, true);
        EXPECT_EQ(d.Text(ad::kWaitTime), "33");
        d.Click(ui::Dialog::IdOk);
    });
    EXPECT_EQ(dlg.DoModal(), ui::Dialog::IdOk);
    EXPECT_TRUE(prompt.Said().empty());
    EXPECT_EQ(dlg.Values().WaitTime, 33);
}

}  // namespace quillon::test
