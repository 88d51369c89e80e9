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
    lower_ = lower;
    upper_ = upper;
    SendMessageW(hwnd_, UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

int UpDownControl::Clamp(int value) const {
    return std::clamp(value, std::min(lower_, upper_), std::max(lower_, upper_));
}

bool UpDownControl::ReadBuddy(int& value) const {
    HWND buddy = reinterpret_cast<HWND>(SendMessageW(hwnd_, UDM_GETBUDDY, 0, 0));
    if (!buddy) return false;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(buddy)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(buddy, text.data(), static_cast<int>(text.size()))));
    const std::optional<int> read = ReadDialogInteger(NarrowLatin1(text));
    if (read) value = *read;
    return read.has_value();
}

void UpDownControl::SetPos(int pos) {
    pos_ = Clamp(pos);
    // The control writes the buddy's text itself (UDS_SETBUDDYINT), even when the buddy is
    // disabled or read-only.
    SendMessageW(hwnd_, UDM_SETPOS32, 0, static_cast<LPARAM>(pos_));
}

int UpDownControl::Pos() const {
    int value = 0;
    if (ReadBuddy(value) && Clamp(value) == value) pos_ = value;
    return pos_;
}

void UpDownControl::Step(int towardsTop) {
    int current = pos_;
    if (ReadBuddy(current)) pos_ = current;
    const int direction = upper_ >= lower_ ? 1 : -1;
    SetPos(pos_ + towardsTop * direction);
}

}  // namespace quillon::ui
