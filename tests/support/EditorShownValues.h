// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "ui/dialogs/CConfigEditor.h"

namespace quillon::test {

// What the Configuration Editor shows of the built-in MERA-6220 bridge, and how many characters
// each field takes, whichever toolkit draws it.
inline void ExpectEditorShowsTheSimBridge(ui::CConfigEditor& editor) {
    namespace ed = ui::editor_id;
    const struct {
        int id;
        const char* text;
        int limit;
    } shown[] = {
        {ed::kVendorText, "Tevano", 16},
        {ed::kMasterModelText, "MERA-6220", 16},
        {ed::kSlaveModelText, "MERA-6220", 16},
        {ed::kVendorID, "000AB0", 6},
        {ed::kChipIDHi, "06", 2},
        {ed::kChipIDLo, "000123", 6},
        {ed::kModelID, "006220", 6},
    };
    for (const auto& s : shown) {
        EXPECT_EQ(editor.Text(s.id), s.text) << s.id;
        EXPECT_EQ(editor.Limit(s.id), s.limit) << s.id;
    }
}

}  // namespace quillon::test
