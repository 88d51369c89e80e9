// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace quillon::ui {

// A message-only window, for what reaches the UI thread as a message (device notifications, a
// waiter thread's report). Its class is registered at the first call with its name; `owner` is
// what the procedure finds again through MessageWindowOwner. Null when it cannot be made.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC procedure, void* owner);

// For the procedure: the owner given at creation (kept as the window is created), or null for the
// messages before that.
void* MessageWindowOwner(HWND hwnd, UINT message, LPARAM lParam);

}  // namespace quillon::ui
