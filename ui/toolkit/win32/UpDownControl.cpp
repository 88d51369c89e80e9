#include "ui/toolkit/win32/UpDownControl.h"

#include <commctrl.h>
#include <windows.h>

#include <algorithm>

namespace quillon::ui {

void UpDownControl::SetRange(int lower, int upper) {
    SendMessageW(hwnd_, UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

int UpDownControl::Lower() const {
    int lower = 0;
    int upper = 0;
    SendMessageW(hwnd_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    return lower;
}

int UpDownControl::Upper() const {
    int lower = 0;
    int upper = 0;
    SendMessageW(hwnd_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    return upper;
}

void UpDownControl::SetPos(int pos) {
    SendMessageW(hwnd_, UDM_SETPOS32, 0, static_cast<LPARAM>(pos));
}

int UpDownControl::Pos() const {
    return static_cast<int>(SendMessageW(hwnd_, UDM_GETPOS32, 0, 0));
}

void UpDownControl::Step(int towardsTop) {
    const int lower = Lower();
    const int upper = Upper();
    const int direction = upper >= lower ? towardsTop : -towardsTop;
    const int pos = std::clamp(Pos(), std::min(lower, upper), std::max(lower, upper));
    SetPos(std::clamp(pos + direction, std::min(lower, upper), std::max(lower, upper)));
}

}  // namespace quillon::ui
