// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "config/RaidSettings.h"
#include "ui/dialogs/CRAIDEditor.h"

namespace quillon::test {

// What the RAID dialog shows for each type, whichever toolkit draws it: the type decides which
// controls are usable, but the controls show the values handed in (kRaidShownValues): the presets
// of types 2 and 4 appear only once the values are shown again.
struct RaidTypeCase {
    int type;
    const char* listText;
    bool countReadOnly, upDown, stripe, slots12, slots34;
};

inline constexpr RaidTypeCase kRaidTypeCases[] = {
    {0, "None RAID", true, false, false, false, false},
    {1, "Span", false, true, false, true, true},
    {2, "", true, false, true, true, false},
    {3, "", false, true, true, true, true},
    {4, "", true, false, false, true, false},
};

inline RaidValues RaidShownValues(int type) {
    return {type, 3, "4096", {3, 1, 0, kSlotNotApplicable}};
}

// Checks a created dialog of either toolkit, opened with RaidShownValues(c.type).
template <class RaidDialog>
void ExpectRaidControlsOfType(RaidDialog& dlg, const RaidTypeCase& c) {
    namespace rd = ui::raid_id;
    EXPECT_EQ(dlg.Text(rd::kTypeList), c.listText);
    EXPECT_EQ(dlg.Text(rd::kDriveCount), "3");
    EXPECT_EQ(dlg.Text(rd::kStripeSize), "4096");
    EXPECT_EQ(dlg.Selection(rd::kSlot1), 3);
    EXPECT_EQ(dlg.Selection(rd::kSlot4), kSlotNotApplicable);
    EXPECT_EQ(dlg.IsReadOnly(rd::kDriveCount), c.countReadOnly);
    EXPECT_EQ(dlg.IsEnabled(rd::kUpDown), c.upDown);
    for (int id : {rd::kStripeLabel, rd::kStripeSize, rd::kBytesLabel})
        EXPECT_EQ(dlg.IsEnabled(id), c.stripe) << id;
    for (int id : {rd::kSlot1Label, rd::kSlot2Label, rd::kSlot1, rd::kSlot2})
        EXPECT_EQ(dlg.IsEnabled(id), c.slots12) << id;
    for (int id : {rd::kSlot3Label, rd::kSlot4Label, rd::kSlot3, rd::kSlot4})
        EXPECT_EQ(dlg.IsEnabled(id), c.slots34) << id;
    EXPECT_EQ(dlg.UpDown(rd::kUpDown)->Lower(), 1);
    EXPECT_EQ(dlg.UpDown(rd::kUpDown)->Upper(), 4);
}

}  // namespace quillon::test
