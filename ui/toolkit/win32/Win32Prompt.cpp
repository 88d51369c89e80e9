// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/Win32Prompt.h"

#include <windows.h>

#include "ui/toolkit/win32/Latin1.h"
#include "ui/toolkit/win32/OwnerWindow.h"

namespace quillon::ui {
namespace {

int Show(const std::string& text, UINT type) {
    // One byte, one character, as everywhere in the program: no code page in between. The owner is
    // the front window that takes input, never a hidden one (the active window may be the progress
    // window before it shows), so the box disables the window it answers for.
    return MessageBoxW(OwnerForNewWindow(), WidenLatin1(text).c_str(), WidenLatin1(kApplicationTitle).c_str(),
                       type | MB_TASKMODAL);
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
