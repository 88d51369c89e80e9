// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/Win32Prompt.h"

#include <windows.h>

#include "ui/toolkit/win32/Latin1.h"
#include "ui/toolkit/win32/OwnerWindow.h"

namespace quillon::ui {
namespace {

// The box being shown on this thread and its owner, for the hook that centres it.
struct BoxCentring {
    HHOOK hook = nullptr;
    HWND owner = nullptr;
};
thread_local BoxCentring t_centring;

// The system centres a message box on the screen; the program's boxes open over the window they
// answer for, as its dialogs and the Qt program's boxes do. Once, when the box is first activated
// (it has its size and the system's place by then): a box the user moved stays where it was put.
LRESULT CALLBACK CentreBoxOverOwner(int code, WPARAM wParam, LPARAM lParam) {
    BoxCentring& c = t_centring;
    const HHOOK hook = c.hook;
    if (code == HCBT_ACTIVATE && hook) {
        HWND box = reinterpret_cast<HWND>(wParam);
        if (GetWindow(box, GW_OWNER) == c.owner) {
            CentreOverOwner(box, c.owner);
            UnhookWindowsHookEx(hook);
            c.hook = nullptr;
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

int Show(const std::string& text, UINT type) {
    // One byte, one character, as everywhere in the program: no code page in between. The owner is
    // the front window that takes input, never a hidden one (the active window may be the progress
    // window before it shows), so the box disables the window it answers for.
    HWND owner = OwnerForNewWindow();
    const BoxCentring outer = t_centring;
    t_centring = {
        owner ? SetWindowsHookExW(WH_CBT, &CentreBoxOverOwner, nullptr, GetCurrentThreadId()) : nullptr,
        owner};
    const int answer = MessageBoxW(owner, WidenLatin1(text).c_str(), WidenLatin1(kApplicationTitle).c_str(),
                                   type | MB_TASKMODAL);
    if (t_centring.hook) UnhookWindowsHookEx(t_centring.hook);
    t_centring = outer;
    return answer;
}

}  // namespace

void Win32Prompt::Message(const std::string& text, MessageIcon icon) {
    UINT type = MB_OK;
    if (icon == MessageIcon::Error) type |= MB_ICONERROR;
    if (icon == MessageIcon::Information) type |= MB_ICONINFORMATION;
    Show(text, type);
}

bool Win32Prompt::Confirm(const std::string& text) {
    // A question guards something that cannot be taken back: Enter alone must not say yes.
    return Show(text, MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
}

}  // namespace quillon::ui
