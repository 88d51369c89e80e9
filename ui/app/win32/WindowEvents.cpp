// SPDX-License-Identifier: MIT
#include "ui/app/WindowEvents.h"

#include <windows.h>

namespace quillon::ui {

namespace {

// One auto-reset event for the program's UI thread, made once and kept to the end: a waker may be
// called from another thread at any time.
HANDLE WakeEvent() {
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

}  // namespace

void ProcessWindowEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is the program's own loop's business: put it back and stop.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void WaitForWindowEvents(std::chrono::milliseconds upTo) {
    HANDLE event = WakeEvent();
    const DWORD ms = upTo.count() <= 0 ? 0 : static_cast<DWORD>(upTo.count());
    MSG quit;
    if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        // A WM_QUIT left for the program's loop would end every message wait at once: wait for
        // the waker alone until that loop takes it.
        if (event) WaitForSingleObject(event, ms);
        return;
    }
    // Messages already in the queue end the wait too (MWMO_INPUTAVAILABLE), not only new ones.
    MsgWaitForMultipleObjectsEx(event ? 1 : 0, event ? &event : nullptr, ms, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    ProcessWindowEvents();
}

std::function<void()> WindowEventWaker() {
    HANDLE event = WakeEvent();
    return [event] {
        if (event) SetEvent(event);
    };
}

}  // namespace quillon::ui
