// SPDX-License-Identifier: MIT
#pragma once

// The window handle type without <windows.h>, whose macros would rename the code's own functions.
struct HWND__;

namespace quillon::ui {

// A window of the program: what owns a dialog or a file dialog. Null handle until it is created.
class Window {
  public:
    virtual ~Window() = default;
    HWND__* Handle() const { return hwnd_; }

  protected:
    HWND__* hwnd_ = nullptr;
};

}  // namespace quillon::ui
