// SPDX-License-Identifier: MIT
#include "ui/app/WindowEvents.h"

#include <windows.h>

namespace quillon::ui {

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

}  // namespace quillon::ui
