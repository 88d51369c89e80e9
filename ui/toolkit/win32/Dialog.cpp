// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/Dialog.h"

// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/win32/DialogTemplateBuilder.h"
#include "ui/toolkit/win32/OwnerWindow.h"

namespace quillon::ui {

struct DialogProcedure {
    static INT_PTR CALLBACK Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            auto* dialog = reinterpret_cast<Dialog*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            dialog->hwnd_ = hwnd;
            dialog->AttachControls();
            return TRUE;
        }
        auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        if (!dialog) return FALSE;
        return dialog->OnMessage(message, wParam, lParam) ? TRUE : FALSE;
    }
};

namespace {

void EnsureCommonControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS |
                                                                   ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    // Not checked here: a control class left unregistered fails the dialog's creation, and the
    // dialog is then without a window (hwnd_ null), as after any other failed creation.
    (void)done;
}

}  // namespace

bool HandleDialogMessage(HWND dialog, MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        HWND focus = GetFocus();
        // Made the default one, through the dialog manager, before it reads the key.
        if (focus && IsChild(dialog, focus) &&
            (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    }
    return IsDialogMessageW(dialog, msg) != FALSE;
}

// The window and its controls exist from construction on, hidden, as the Qt back end's do: the
// values can be set and read before the dialog runs.
Dialog::Dialog(const DialogTemplate& tmpl, Window* parent) : ControlHost(*this, tmpl), parent_(parent) {
    CreateWindowFromTemplate();
}

Dialog::~Dialog() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
        DestroyWindow(hwnd_);
    }
}

void Dialog::CreateWindowFromTemplate() {
    if (hwnd_) return;
    EnsureCommonControls();
    const std::vector<std::uint16_t> words = BuildDialogTemplate(Template());
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                               parent_ ? parent_->Handle() : nullptr, &DialogProcedure::Run,
                               reinterpret_cast<LPARAM>(this));
}

int Dialog::DoModal() {
    ended_ = false;
    result_ = 0;
    OnInitDialog();
    return Modal().RunModal(*this);
}

void Dialog::Create() {
    ended_ = false;
    OnInitDialog();
}

void Dialog::ShowOverActiveWindow() {
    // Over its owner when it has one (the progress window over the main window), else over the
    // window in front.
    HWND owner = parent_ ? GetAncestor(parent_->Handle(), GA_ROOT) : GetActiveWindow();
    if (owner != hwnd_) CentreOverOwner(hwnd_, owner);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowFocused();
}

void Dialog::ShowFocused() {
    if (!hwnd_) return;
    const int chosen = FocusedId();  // hidden: the control a Focus call chose, if any
    ShowWindow(hwnd_, SW_SHOW);
    // The dialog manager's own first focus is set without it, so the template's default button
    // stayed the default: Enter on the Configuration Editor's focused "Advanced ..." closed it.
    HWND target = chosen != kNoId && Usable(chosen) ? Control(chosen) : nullptr;
    if (!target) {
        HWND focus = GetFocus();
        target = focus && IsChild(hwnd_, focus) ? focus : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    }
    if (target) SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

void Dialog::HideWindow() {
    if (!hwnd_) return;
    // Over an owner that takes no input (its dialogue goes on: the progress window before the
    // download's outcome) no window of the program can take the activation, and the active window
    // hidden would hand it to another program: it hides keeping it, until the dialogue's next box
    // or its end activates the owner.
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    if (owner && !IsWindowEnabled(owner) && GetActiveWindow() == hwnd_) {
        SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        return;
    }
    ShowWindow(hwnd_, SW_HIDE);
}

void Dialog::EndDialog(int result) {
    ended_ = true;
    result_ = result;
    // The modal loop hides the window once the windows it disabled take input again, as the
    // system's EndDialog enables the owner first: the active window hidden while its owner is
    // disabled hands the activation to another program, and the main window is left without the
    // keys (under a window manager it stays so). The loop wakes for it.
    if (inModalLoop_) {
        PostMessageW(hwnd_, WM_NULL, 0, 0);
        return;
    }
    // A modeless window made by CreateDialogIndirectParam is hidden, not destroyed: the values stay
    // readable until the object goes.
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

bool Dialog::OnWindowMessage(unsigned, std::uintptr_t, std::intptr_t) {
    return false;
}

bool Dialog::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_COMMAND:
            // Enter (IDOK), Escape and the close box (IDCANCEL) come as clicks of ids 1 and 2.
            OnControlCommand(LOWORD(wParam), HIWORD(wParam));
            return true;
        case WM_CLOSE:
            // The close box: the Cancel command, at once rather than posted as the dialog manager would.
            SendCommand(IdCancel);
            return true;
        case WM_NOTIFY: {
            // An up-down's arrow or key: the step is the program's (from the buddy's number, a
            // number outside the range brought into it first), the same as the Qt control's; the
            // native control is told to leave its position alone.
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            UpDownControl* upDown =
                header->code == UDN_DELTAPOS ? UpDown(static_cast<int>(header->idFrom)) : nullptr;
            if (!upDown) return OnWindowMessage(message, wParam, lParam);
            const int delta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
            // The native delta counts towards the greater end; the step counts towards the top.
            const bool towardsGreater = delta > 0;
            const bool topIsGreater = upDown->Upper() >= upDown->Lower();
            if (delta != 0) {
                if (towardsGreater == topIsGreater) {
                    upDown->StepUp();
                } else {
                    upDown->StepDown();
                }
            }
            SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
            return true;
        }
        default:
            return OnWindowMessage(message, wParam, lParam);
    }
}

}  // namespace quillon::ui
