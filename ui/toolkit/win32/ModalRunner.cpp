#include "ui/toolkit/ModalRunner.h"

#include <windows.h>

#include "ui/toolkit/win32/Dialog.h"

namespace quillon::ui {

// The framework's modal loop: the owner is disabled, the dialog shown, and messages run until the
// dialog is ended.
int ExecModalRunner::RunModal(Dialog& dialog) {
    HWND hwnd = dialog.Handle();
    if (!hwnd) return -1;
    HWND owner = dialog.Owner() ? dialog.Owner()->Handle() : nullptr;
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    while (!dialog.IsEnded() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    ShowWindow(hwnd, SW_HIDE);
    return dialog.IsEnded() ? dialog.Result() : -1;
}

}  // namespace quillon::ui
