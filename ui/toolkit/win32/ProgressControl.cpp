// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/ProgressControl.h"

// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace quillon::ui {

void ProgressControl::SetStep(int step) {
    step_ = step;
    SendMessageW(hwnd_, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

// As the control is documented: past the upper end it starts over from the lower one. (Wine's
// PBM_STEPIT wraps modulo the range instead, so the step is done here, the same everywhere.)
int ProgressControl::StepIt() {
    const int before = Pos();
    const int next = before + step_;
    SetPos(next > Upper() ? Lower() : next);
    return before;
}

void ProgressControl::SetPos(int pos) {
    SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
}

int ProgressControl::Pos() const {
    return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0));
}

int ProgressControl::Lower() const {
    return static_cast<int>(SendMessageW(hwnd_, PBM_GETRANGE, TRUE, 0));
}

int ProgressControl::Upper() const {
    return static_cast<int>(SendMessageW(hwnd_, PBM_GETRANGE, FALSE, 0));
}

}  // namespace quillon::ui
