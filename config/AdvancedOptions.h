// SPDX-License-Identifier: MIT
#pragma once

#include "config/EditorLimits.h"
#include "config/WorkingValues.h"

namespace quillon {

// The Advanced Options dialog's values: the wait time and the selected entry of each list. A
// mode entry is the mode number; payload entry e stands for e + 2 units of 256 bytes. An entry of
// -1 means the list shows no selection.
struct AdvancedValues {
    int WaitTime = 0;
    int MasterPIO = 0;
    int MasterDMA = 0;
    int MasterUDMA = 0;
    int SlavePIO = 0;
    int SlaveDMA = 0;
    int SlaveUDMA = 0;
    int ReadPayload = 0;
    int WritePayload = 0;

    friend bool operator==(const AdvancedValues&, const AdvancedValues&) = default;
};

// What the editor hands the dialog. A mode that is absent from its mask leaves its entry at 0.
// A payload outside 2..16 gives an entry outside the list, which then shows no selection.
AdvancedValues AdvancedValuesFrom(const WorkingValues& values);

// What the editor takes back after OK: both masks re-encoded whole (so they come back in their
// normalised cumulative form), the wait time held to 2..35, each payload entry plus 2. A payload
// entry outside the list (the stored payload had none) keeps the stored payload, so OK never
// turns an unusual value into a wrong one.
void TakeAdvancedValues(const AdvancedValues& dialog, WorkingValues& values);

// The text of payload entry e ("512" ... "4096"), or "" outside the list.
std::string PayloadEntryText(int entry);

}  // namespace quillon
