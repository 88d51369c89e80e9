// SPDX-License-Identifier: MIT
#include "ui/app/win32/CMainFrame.h"

#include <windows.h>

#include <algorithm>

#include "ui/app/InputBlocker.h"
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {

// Runs the program's top-level window: the procedure below turns Windows messages into calls on
// the CMainFrame whose pointer it keeps in the window's user data. The constructor registers the
// class and creates the window hidden; SetView then adopts the form and records its size, which
// from then on is the least size for the view and the frame's client area. User commands go out
// through SendCommand, and closing comes in through CloseFrame, which marks the frame closed
// before destroying the window so that WM_DESTROY ends the message loop.
struct FrameProcedure {
    static LRESULT CALLBACK Run(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // The constructor passes `this` to CreateWindowExW, and it arrives here. Storing hwnd_
        // now, not after CreateWindowExW returns, lets the messages sent during creation find a
        // frame with a valid handle.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            static_cast<CMainFrame*>(create->lpCreateParams)->hwnd_ = hwnd;
        }
        auto* frame = reinterpret_cast<CMainFrame*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // Windows sends WM_GETMINMAXINFO before WM_NCCREATE, when the user data is still null;
        // such messages get the default handling.
        if (!frame) return DefWindowProcW(hwnd, message, wParam, lParam);
        switch (message) {
            case WM_COMMAND:
                // Menu items: the view's controls report to the view itself.
                if (lParam == 0) {
                    frame->SendCommand(LOWORD(wParam));
                    return 0;
                }
                break;
            case WM_CLOSE:
                // The window stays while work runs behind an InputBlocker (a scan, a firmware transfer).
                if (!InputBlocker::Active()) frame->CloseFrame();
                // Returning without DefWindowProcW matters when input is blocked: the default
                // handling of WM_CLOSE would destroy the window.
                return 0;
            case WM_SIZE:
                frame->FitViewToClient();
                break;
            case WM_GETMINMAXINFO:
                // No smaller than the form: below it the buttons would go out of reach.
                if (frame->formCx_ > 0) {
                    RECT r{0, 0, frame->formCx_, frame->formCy_};
                    // Turns the client size into a window size, TRUE counting the menu bar. The
                    // rectangle grows outwards from 0,0, so its left and top go negative: with
                    // 8-pixel side borders a 600-pixel form gives -8 to 608, hence the subtraction
                    // below yields 616.
                    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), TRUE,
                                       static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
                    auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
                    limits->ptMinTrackSize = POINT{r.right - r.left, r.bottom - r.top};
                    return 0;
                }
                break;
            case WM_DPICHANGED: {
                // To the size Windows suggests for the new screen's DPI; the view draws its
                // pictures anew at that DPI.
                const auto* suggested = reinterpret_cast<const RECT*>(lParam);
                if (suggested)
                    SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                // Windows sends this message to top-level windows, so the view, a child, has to be
                // handed it. The frame is resized first.
                if (frame->view_ && frame->view_->Handle())
                    SendMessageW(frame->view_->Handle(), WM_DPICHANGED, wParam, lParam);
                return 0;
            }
            case WM_SETFOCUS:
                // Activation gives the frame the focus; the form passes it on to its control that
                // had it last (the tree at first), as a frame view does.
                if (frame->view_ && frame->view_->Handle()) SetFocus(frame->view_->Handle());
                return 0;
            case WM_DESTROY:
                // closed_ is set by CloseFrame alone. When the destructor takes the window down
                // instead, no quit message is posted.
                if (frame->closed_) PostQuitMessage(0);
                return 0;
            case WM_NCDESTROY:
                // Last message of the window's life: the link is cut both ways, so a late message
                // finds no frame, and CloseFrame or the destructor will not destroy the same
                // window twice.
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
                frame->hwnd_ = nullptr;
                break;
            default:
                break;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

namespace {

void RegisterFrameClass(HINSTANCE instance) {
    // A static local runs its initializer once per process, on the first call. Registering the
    // same class name again would fail.
    static const bool registered = [instance] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &FrameProcedure::Run;
        wc.hInstance = instance;
        wc.hIcon =
            static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(MainFrameBase::kResourceId), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        wc.hIconSm =
            static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(MainFrameBase::kResourceId), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        // Windows takes a system colour index plus one in place of a brush, so that index 0 can be
        // told from no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = CMainFrame::kWindowClass;
        return RegisterClassExW(&wc) != 0;
    }();
    // Not checked here: without the class the frame gets no window (hwnd_ stays null), as after any
    // other failed creation.
    (void)registered;
}

// With MF_POPUP the id argument carries the submenu's handle. The bar then owns both submenus, and
// the window it is given to destroys the bar with itself, so nothing here needs DestroyMenu.
HMENU BuildMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, MainFrameBase::IdHistory, WidenLatin1(MainFrameBase::kHistoryItem).c_str());
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, MainFrameBase::IdAppExit, WidenLatin1(MainFrameBase::kExitItem).c_str());
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file),
                WidenLatin1(MainFrameBase::kFileMenu).c_str());
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, MainFrameBase::IdAppAbout, WidenLatin1(MainFrameBase::kAboutItem).c_str());
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help),
                WidenLatin1(MainFrameBase::kHelpMenu).c_str());
    return bar;
}

}  // namespace

// The returned handle is not needed, since WM_NCCREATE has already put it in hwnd_. Without
// WS_VISIBLE the window stays hidden until ShowWithCaption.
CMainFrame::CMainFrame() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFrameClass(instance);
    // The desktop's default size for a new main window, before the view fits it to the form.
    CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, BuildMenu(), instance, this);
}

CMainFrame::~CMainFrame() {
    // The view's window is a child of the frame's: it goes first.
    view_.reset();
    if (hwnd_) DestroyWindow(hwnd_);
}

// The class name is checked before the user data is read, because another class may keep something
// quite different there and the cast would give a wild pointer.
CMainFrame* CMainFrame::FromHandle(HWND__* hwnd) {
    wchar_t name[64] = {};
    if (!hwnd || !GetClassNameW(hwnd, name, 64) || lstrcmpW(name, kWindowClass) != 0) return nullptr;
    return reinterpret_cast<CMainFrame*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Ownership passes to the frame before the checks, so a view without a window is still freed by
// it. The form is measured before FitViewToClient can stretch it; measured later, the stretched
// size would become the minimum.
void CMainFrame::SetView(Window* view) {
    view_.reset(view);
    if (!view || !view->Handle() || !hwnd_) return;
    RECT form{};
    GetWindowRect(view->Handle(), &form);
    formCx_ = form.right - form.left;
    formCy_ = form.bottom - form.top;
    SetParent(view->Handle(), hwnd_);
    // After SetParent the position 0,0 means the top left of the frame's client area. The size is
    // left to FitViewToClient.
    SetWindowPos(view->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    FitViewToClient();
}

// WM_SIZE also arrives while the window is being created, before there is a view, hence the early
// return. Each direction is decided by itself: a 600 by 400 form in a 500 by 700 client becomes
// 600 by 700.
void CMainFrame::FitViewToClient() {
    if (!view_ || !view_->Handle() || formCx_ == 0) return;
    // The view fills a client larger than the form (its tree takes the room), never less than it.
    SetWindowPos(view_->Handle(), nullptr, 0, 0, std::max(ClientWidth(), formCx_),
                 std::max(ClientHeight(), formCy_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrame::SetLeastClientSize(int cx, int cy) {
    formCx_ = cx;
    formCy_ = cy;
    if (ClientWidth() < cx || ClientHeight() < cy)
        FitClientTo(std::max(ClientWidth(), cx), std::max(ClientHeight(), cy));
    FitViewToClient();
}

int CMainFrame::ClientWidth() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return r.right - r.left;
}

int CMainFrame::ClientHeight() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return r.bottom - r.top;
}

// Sets the window size that gives a client area of cx by cy, growing or shrinking as needed,
// capped to the work area. The position stays as it is.
void CMainFrame::FitClientTo(int cx, int cy) {
    RECT window{};
    GetWindowRect(hwnd_, &window);
    // Borders, caption and menu are measured from the live window: 816 wide with an 800-pixel
    // client leaves 16, so a cx of 600 asks for a 616-pixel window.
    const int chromeX = (window.right - window.left) - ClientWidth();
    const int chromeY = (window.bottom - window.top) - ClientHeight();
    // Never beyond the desktop's free area.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = std::min(cx + chromeX, static_cast<int>(work.right - work.left));
    const int height = std::min(cy + chromeY, static_cast<int>(work.bottom - work.top));
    // If the work area could not be read it stays all zero and the cap comes out as 0; the
    // uncapped size is used then.
    SetWindowPos(hwnd_, nullptr, 0, 0, width > 0 ? width : cx + chromeX, height > 0 ? height : cy + chromeY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrame::ShowWithCaption() {
    ShowWindow(hwnd_, SW_SHOW);
    SetWindowTextW(hwnd_, WidenLatin1(kCaption).c_str());
    // Paints now instead of waiting for the message loop to get to WM_PAINT.
    UpdateWindow(hwnd_);
}

void CMainFrame::SetInputEnabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

bool CMainFrame::InputEnabled() const {
    return hwnd_ && IsWindowEnabled(hwnd_);
}

void* CMainFrame::Menu() const {
    return GetMenu(hwnd_);
}

// closed_ must be set first, because DestroyWindow sends WM_DESTROY before it returns and the
// procedure reads the flag there. The view goes before its parent window, and view_ is null by
// then, so messages sent during the teardown skip it. The CMainFrame object itself lives on, and
// IsClosed can still be asked.
void CMainFrame::CloseFrame() {
    closed_ = true;
    view_.reset();
    if (hwnd_) DestroyWindow(hwnd_);
}

}  // namespace quillon::ui
