// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/OwnerWindow.h"

#include <windows.h>

#include <algorithm>

namespace quillon::ui {

HWND__* OwnerForNewWindow(HWND__* given) {
    if (given) {
        HWND root = GetAncestor(given, GA_ROOT);
        if (root && IsWindowVisible(root)) return root;
    }
    // Front to back: the first of this thread's windows on screen that takes input, else the first
    // on screen at all.
    const DWORD thread = GetCurrentThreadId();
    HWND firstShown = nullptr;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(w, nullptr) != thread || !IsWindowVisible(w)) continue;
        if (IsWindowEnabled(w)) return w;
        if (!firstShown) firstShown = w;
    }
    return firstShown;
}

void CentreOverOwner(HWND__* window, HWND__* owner) {
    if (!window || !owner || window == owner) return;
    RECT o{};
    RECT d{};
    GetWindowRect(owner, &o);
    GetWindowRect(window, &d);
    const int w = d.right - d.left;
    const int h = d.bottom - d.top;
    int x = (o.left + o.right - w) / 2;
    int y = (o.top + o.bottom - h) / 2;
    // Within the owner's screen, its caption first: a dialog larger than a frame near the screen's
    // edge would have its caption, the one place to move it by, off the screen.
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &screen)) {
        const RECT& work = screen.rcWork;
        x = std::max<int>(work.left, std::min<int>(x, work.right - w));
        y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    }
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quillon::ui
