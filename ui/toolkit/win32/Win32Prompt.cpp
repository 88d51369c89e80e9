#include "ui/toolkit/win32/Win32Prompt.h"

#include <windows.h>

#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {
namespace {

int Show(const std::string& text, UINT type) {
    // One byte, one character, as everywhere in the program: no code page in between.
    return MessageBoxW(GetActiveWindow(), WidenLatin1(text).c_str(), WidenLatin1(kApplicationTitle).c_str(),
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
    return Show(text, MB_OKCANCEL) == IDOK;
}

}  // namespace quillon::ui
