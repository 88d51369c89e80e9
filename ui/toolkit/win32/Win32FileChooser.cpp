// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/Win32FileChooser.h"

// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commdlg.h>
// clang-format on

#include <iterator>

#include "common/windows/WideText.h"
#include "ui/toolkit/win32/OwnerWindow.h"
#include "ui/toolkit/win32/Window.h"

namespace quillon::ui {
namespace {

std::optional<std::string> Run(bool save, const std::string& filter, Window* parent) {
    // Wide: a name outside the ANSI code page comes back as it is, in the program's UTF-8.
    const std::wstring filters = WideFromUtf8(Win32FileFilter(filter));
    wchar_t path[4096] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    // The window of the form that asked (a form's frame), so the dialog disables it while up.
    ofn.hwndOwner = OwnerForNewWindow(parent ? parent->Handle() : nullptr);
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = static_cast<DWORD>(std::size(path));
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : 0);
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) return std::nullopt;
    return Utf8FromWide(path);
}

}  // namespace

std::string Win32FileFilter(const std::string& filter) {
    std::string out = filter;
    for (char& c : out) {
        if (c == '|') c = '\0';
    }
    // The program's filters end in "||"; make sure of the double NUL whatever the input.
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

std::optional<std::string> Win32FileChooser::ChooseOpen(const std::string& filter, Window* parent) {
    return Run(false, filter, parent);
}

std::optional<std::string> Win32FileChooser::ChooseSave(const std::string& filter, Window* parent) {
    return Run(true, filter, parent);
}

}  // namespace quillon::ui
