// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "ui/app/MainFrameBase.h"
#include "ui/toolkit/Window.h"

namespace quillon::ui {

// The main window on Windows: menu 128 and icon 128, the device view as its client, no tool or
// status bar. A top-level window of its own class; the view is a child form inside it.
class CMainFrame : public Window, public MainFrameBase {
  public:
    static constexpr const wchar_t* kWindowClass = L"QuillonMainFrame";

    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Puts the view in the client area, at its top left, and shows it; the frame owns it.
    void SetView(Window* view);
    Window* View() const { return view_.get(); }

    // Makes the client area no larger than cx by cy pixels in either direction; never enlarges it.
    void FitClientTo(int cx, int cy);
    // The least client area the window may have, `cx` by `cy` pixels (at first the form's): the
    // window grows to it when smaller, within the desktop's free area.
    void SetLeastClientSize(int cx, int cy);
    // The client area in pixels: the window below the menu.
    int ClientWidth() const;
    int ClientHeight() const;

    // Shows the window with its caption, painted.
    void ShowWithCaption();
    // While a dialogue of the view is under way the frame takes no input (the window is disabled,
    // as the owner of a modal window is).
    void SetInputEnabled(bool enabled);
    bool InputEnabled() const;

    // The menu bar (menu 128).
    void* Menu() const;
    // Exit or the close box took the window down; the program's message loop then ends.
    bool IsClosed() const { return closed_; }

    // The frame of a top-level window of this class; null for any other window.
    static CMainFrame* FromHandle(HWND__* hwnd);

  protected:
    void CloseFrame() override;

  private:
    friend struct FrameProcedure;
    // Sizes the view to the client area, never below the form.
    void FitViewToClient();

    std::unique_ptr<Window> view_;
    bool closed_ = false;
    int formCx_ = 0;  // the least the client area may have, in pixels: the form's, or more for its notes
    int formCy_ = 0;
};

}  // namespace quillon::ui
