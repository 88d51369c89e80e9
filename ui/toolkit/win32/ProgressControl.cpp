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

int ProgressControl::StepIt() {
    return static_cast<int>(SendMessageW(hwnd_, PBM_STEPIT, 0, 0));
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
