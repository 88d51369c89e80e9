// SPDX-License-Identifier: MIT
#pragma once

// The window handle type without <windows.h>, whose macros would rename the code's own functions.
struct HWND__;

namespace quillon::ui {

// The window a new message box, file dialog or dialog of the program belongs to. A given window
// counts by its top-level window (a form's frame); without one it is the program's front window on
// screen that takes input, else its front window on screen (the main window a dialogue disabled).
// Never a hidden window: a box owned by one (the progress window before the transfer) leaves every
// other window of the program enabled. Null when the program shows no window.
HWND__* OwnerForNewWindow(HWND__* given = nullptr);

// Puts `window` over the middle of `owner` (moves it only; no change of size or order). Nothing
// when there is no owner.
void CentreOverOwner(HWND__* window, HWND__* owner);

}  // namespace quillon::ui
