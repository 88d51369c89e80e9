// SPDX-License-Identifier: MIT
#include "ui/toolkit/ModalRunner.h"

#include <windows.h>

#include <vector>

#include "ui/toolkit/win32/Dialog.h"
#include "ui/toolkit/win32/OwnerWindow.h"

namespace quillon::ui {

namespace {

struct OtherWindows {
    HWND dialog;
    std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOther(HWND hwnd, LPARAM param) {
    auto* others = reinterpret_cast<OtherWindows*>(param);
    if (hwnd != others->dialog && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        others->disabled.push_back(hwnd);
    }
    return TRUE;
}

}  // namespace

// The framework's modal loop: the dialog is modal to the whole program (its owner and every other
// window of the program are disabled, as Qt's exec() blocks them too), it is shown, and messages
// run until it is ended.
int ExecModalRunner::RunModal(Dialog& dialog) {
    HWND hwnd = dialog.Handle();
    if (!hwnd) return -1;
    HWND owner = dialog.Owner() ? GetAncestor(dialog.Owner()->Handle(), GA_ROOT) : nullptr;
    OtherWindows others{hwnd, {}};
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        others.disabled.push_back(owner);
    }
    EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(&others));
    // Over the window it answers for, as the framework centres a modal dialog on its owner.
    CentreOverOwner(hwnd, owner);
    dialog.ShowFocused();
    dialog.inModalLoop_ = true;
    MSG msg;
    while (!dialog.IsEnded() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!HandleDialogMessage(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    dialog.inModalLoop_ = false;
    // The system's EndDialog order: the other windows take input again, then the dialog hides and
    // its owner is active, so the program keeps the activation throughout.
    for (HWND h : others.disabled) {
        if (IsWindow(h)) EnableWindow(h, TRUE);
    }
    ShowWindow(hwnd, SW_HIDE);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return dialog.IsEnded() ? dialog.Result() : -1;
}

}  // namespace quillon::ui
