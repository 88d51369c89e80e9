// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/UpDownControl.h"

// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>

#include "common/NumberText.h"
#include "ui/toolkit/DataExchange.h"
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {

void UpDownControl::SetRange(int lower, int upper) {
    position_.SetRange(lower, upper);
    SendMessageW(hwnd_, UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

std::optional<int> UpDownControl::ReadBuddy() const {
    HWND buddy = reinterpret_cast<HWND>(SendMessageW(hwnd_, UDM_GETBUDDY, 0, 0));
    if (!buddy) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(buddy)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(buddy, text.data(), static_cast<int>(text.size()))));
    return ReadDialogInteger(NarrowLatin1(text));
}

void UpDownControl::SetPos(int pos) {
    const int kept = position_.Set(pos);
    // The control writes the buddy's text itself (UDS_SETBUDDYINT), even when the buddy is
    // disabled or read-only.
    SendMessageW(hwnd_, UDM_SETPOS32, 0, static_cast<LPARAM>(kept));
}

int UpDownControl::Pos() const {
    return position_.Current(ReadBuddy());
}

void UpDownControl::Step(int towardsTop) {
    SetPos(position_.StepFrom(ReadBuddy(), towardsTop));
}

}  // namespace quillon::ui
