// SPDX-License-Identifier: MIT
#include "ui/app/InputBlocker.h"

#include <windows.h>

namespace quillon::ui {

namespace {

int g_active = 0;

bool IsUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_CONTEXTMENU ||
           message == WM_INPUT;
}

}  // namespace

// Input reaches the windows as posted messages: a hook on the thread's message retrieval turns each
// into WM_NULL before it is dispatched, so it is neither acted on nor kept.
struct InputBlocker::Filter {
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION && wParam == PM_REMOVE) {
            auto* msg = reinterpret_cast<MSG*>(lParam);
            if (IsUserInput(msg->message)) msg->message = WM_NULL;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &Hook, nullptr, GetCurrentThreadId());
    ~Filter() {
        if (hook) UnhookWindowsHookEx(hook);
    }
};

InputBlocker::InputBlocker() : filter_(std::make_unique<Filter>()) {
    ++g_active;
}

InputBlocker::~InputBlocker() {
    --g_active;
}

bool InputBlocker::Active() {
    return g_active > 0;
}

}  // namespace quillon::ui
