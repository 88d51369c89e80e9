// SPDX-License-Identifier: MIT
#include "ui/app/ScanningNotice.h"

#include "ui/toolkit/ApplicationTitle.h"

namespace quillon::ui {

namespace {

// clang-format off
const DialogTemplate& NoticeTemplate() {
    using K = ControlKind;
    // Built once, on the first call, and returned by reference, so it outlives every notice made
    // from it. Across, the label fills the width between equal margins: 10 + 120 + 10 = 140.
    static const DialogTemplate t{
        .caption = kApplicationTitle,
        .cx = 140,
        .cy = 28,
        .systemMenu = false,
        .controls = {
            {.kind = K::Label, .text = ScanningNotice::kText, .rect = {10, 10, 120, 10}},
        },
    };
    return t;
}
// clang-format on

}  // namespace

ScanningNotice::ScanningNotice() : Dialog(NoticeTemplate(), nullptr) {
    // The notice can be the only window open when it closes.
    KeepProgramOnClose();
}

}  // namespace quillon::ui
