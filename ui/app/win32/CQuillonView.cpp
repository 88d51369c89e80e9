// SPDX-License-Identifier: MIT
// The device view's notes, cursor and frame fitting on Windows, and the tree's notifications.
//
// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "ui/app/CQuillonView.h"

#include <algorithm>

#include "ui/app/CMainFrame.h"
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {

namespace {

// The note's button is no control of the form's template; it reports with this id.
constexpr int kIdChangedRescan = 1100;

// The note's text and button, on the note's frame: the text on the left, the button at the right
// edge, both centred in its height.
constexpr DluRect kNote = CQuillonView::kChangedNoteAt;
constexpr DluRect kChangedButtonAt{kNote.x + kNote.cx - 2 - 39, kNote.y + (kNote.cy - 14) / 2, 39, 14};
constexpr DluRect kChangedTextAt{kNote.x + 4, kNote.y + (kNote.cy - 10) / 2,
                                 kChangedButtonAt.x - 4 - (kNote.x + 4), 10};

RECT ToPixels(HWND form, DluRect where) {
    RECT r{where.x, where.y, where.x + where.cx, where.y + where.cy};
    MapDialogRect(form, &r);
    return r;
}

// Puts a control at its place in the form, moved by (moveX, moveY) and grown by (growX, growY)
// pixels.
void Place(HWND h, HWND form, DluRect where, int moveX, int moveY, int growX, int growY) {
    if (!h) return;
    const RECT r = ToPixels(form, where);
    SetWindowPos(h, nullptr, r.left + moveX, r.top + moveY, r.right - r.left + growX,
                 r.bottom - r.top + growY, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND MakeStatic(HWND form, const char* text, DWORD style, DWORD exStyle, DluRect where) {
    const RECT r = ToPixels(form, where);
    HWND h = CreateWindowExW(exStyle, L"STATIC", WidenLatin1(text).c_str(), WS_CHILD | style, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, form, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    SendMessageW(h, WM_SETFONT, SendMessageW(form, WM_GETFONT, 0, 0), FALSE);
    return h;
}

// Any other captioned window of the program on screen: a dialog, a message box, the progress window.
struct ModalSearch {
    HWND frame;
    bool found;
};

BOOL CALLBACK FindModalWindow(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<ModalSearch*>(param);
    if (hwnd != search->frame && IsWindowVisible(hwnd) &&
        (GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void CQuillonView::CreateNotes() {
    if (HWND tree = Control(IdTree)) tree_.Attach(tree, *this);
    HWND form = Handle();

    // Below the buttons while a rescan takes long enough to be noticed, in the scan notes' place.
    scanningNote_ = MakeStatic(form, kScanningText, SS_LEFT | SS_NOPREFIX, 0, kScanningNoteAt);
    // Below the buttons: why devices may be missing, after each scan.
    scanNotes_ = MakeStatic(form, "", SS_LEFT | SS_NOPREFIX, 0, kScanNotesAt);

    // At the bottom of the tree's place when devices changed while a rescan had to wait (the tree
    // makes way for it, LayOut): a framed panel with the text and a button, all children of the
    // form so the button reports to it.
    changedNote_ = MakeStatic(form, "", SS_ETCHEDFRAME, 0, kChangedNoteAt);
    HWND text = MakeStatic(form, kBridgesChangedText, SS_LEFT | SS_NOPREFIX, 0, kChangedTextAt);
    RECT b = ToPixels(form, kChangedButtonAt);
    changedButton_ = CreateWindowExW(
        0, L"BUTTON", WidenLatin1(kBridgesChangedButton).c_str(), WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON,
        b.left, b.top, b.right - b.left, b.bottom - b.top, form,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdChangedRescan)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(changedButton_, WM_SETFONT, SendMessageW(form, WM_GETFONT, 0, 0), FALSE);
    SetWindowLongPtrW(changedNote_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(text));
    MapCommand(kIdChangedRescan, [this] { OnRescanBus(); });
    // Enter in the form arrives as the dialog manager's OK: on the tree it opens the bridge.
    MapCommand(Dialog::IdOk, [this] {
        if (FocusedId() == IdTree) OnActivateBridge();
    });
}

bool CQuillonView::PreTranslateKey(HWND__* target, unsigned message, std::uintptr_t key) {
    if (message != WM_KEYDOWN || key != VK_F5 || !target) return false;
    HWND frame = GetAncestor(Handle(), GA_ROOT);
    if (GetAncestor(target, GA_ROOT) != frame || !IsWindowEnabled(frame)) return false;
    OnRescanBus();
    return true;
}

CQuillonView::~CQuillonView() {
    if (cursorSet_) SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
}

void CQuillonView::FitFrameToForm() {
    // The form's own size: the view itself may already fill a larger window.
    const RECT form = ToPixels(Handle(), DluRect{0, 0, Template().cx, Template().cy});
    if (CMainFrame* frame = CMainFrame::FromHandle(GetAncestor(Handle(), GA_ROOT)))
        frame->FitClientTo(form.right, form.bottom);
}

Window* CQuillonView::FrameWindow() const {
    return CMainFrame::FromHandle(GetAncestor(Handle(), GA_ROOT));
}

void CQuillonView::LockFrame(bool lock) {
    CMainFrame* frame = CMainFrame::FromHandle(GetAncestor(Handle(), GA_ROOT));
    if (!frame) return;
    frame->SetInputEnabled(!lock);
    // The window the user comes back to takes the keys again (Alt+F4, the arrows): the system
    // activates some other window when the last box of a disabled owner closes.
    if (!lock && IsWindowVisible(frame->Handle())) SetActiveWindow(frame->Handle());
}

void CQuillonView::LayOut() {
    HWND form = Handle();
    const RECT size = ToPixels(form, DluRect{0, 0, Template().cx, Template().cy});
    RECT client{};
    GetClientRect(form, &client);
    const int dx = std::max(0, static_cast<int>(client.right - size.right));
    const int dy = std::max(0, static_cast<int>(client.bottom - size.bottom));
    for (const ControlTemplate& c : Template().controls) {
        if (c.id == IdTree) {
            Place(Control(c.id), form, changedNoteUp_ ? kTreeAboveChangedNoteAt : c.rect, 0, 0, dx, dy);
        } else {
            Place(Control(c.id), form, c.rect, dx, 0, 0, 0);
        }
    }
    Place(scanNotes_, form, kScanNotesAt, dx, 0, 0, dy);
    Place(scanningNote_, form, kScanningNoteAt, dx, 0, 0, dy);
    Place(changedNote_, form, kChangedNoteAt, 0, dy, dx, 0);
    Place(reinterpret_cast<HWND>(GetWindowLongPtrW(changedNote_, GWLP_USERDATA)), form, kChangedTextAt, 0, dy,
          dx, 0);
    Place(changedButton_, form, kChangedButtonAt, dx, dy, 0, 0);
    InvalidateRect(form, nullptr, TRUE);
}

void CQuillonView::ShowScanning(bool show) {
    // The notes of the last scan make way; ShowScanNotes brings this scan's.
    if (show) ShowWindow(scanNotes_, SW_HIDE);
    ShowWindow(scanningNote_, show ? SW_SHOWNA : SW_HIDE);
    UpdateWindow(Handle());
}

void CQuillonView::SetScanningNoteText(const std::string& text) {
    SetWindowTextW(scanningNote_, WidenLatin1(text).c_str());
    UpdateWindow(scanningNote_);
}

void CQuillonView::ShowScanNotes() {
    // Say why the list may be short; the tree itself only shows what was found.
    const std::string text = ScanNotesText(doc_.LastScan());
    const std::wstring wide = WidenLatin1(text);
    SetWindowTextW(scanNotes_, wide.c_str());
    ShowWindow(scanNotes_, text.empty() ? SW_HIDE : SW_SHOWNA);
    // The whole note, never cut: the form's least size grows downwards by what its text needs
    // beyond its place below the buttons (the tree takes the height too), and the main window with
    // it when it is smaller. The static control breaks its lines as DrawText does.
    HWND form = Handle();
    const RECT at = ToPixels(form, kScanNotesAt);
    int extra = 0;
    if (!text.empty()) {
        RECT need{0, 0, at.right - at.left, 0};
        HDC dc = GetDC(scanNotes_);
        HGDIOBJ font =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(scanNotes_, WM_GETFONT, 0, 0)));
        DrawTextW(dc, wide.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        SelectObject(dc, font);
        ReleaseDC(scanNotes_, dc);
        extra = std::max(0, static_cast<int>(need.bottom - (at.bottom - at.top)));
    }
    const RECT size = ToPixels(form, DluRect{0, 0, Template().cx, Template().cy});
    if (CMainFrame* frame = CMainFrame::FromHandle(GetAncestor(form, GA_ROOT)))
        frame->SetLeastClientSize(size.right, size.bottom + extra);
}

void CQuillonView::ShowBridgesChanged(bool show) {
    changedNoteUp_ = show;
    LayOut();
    auto text = reinterpret_cast<HWND>(GetWindowLongPtrW(changedNote_, GWLP_USERDATA));
    // The panel first, then what sits on it.
    for (HWND h : {changedNote_, text, changedButton_}) {
        if (show) SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
    }
    // The selected bridge stays in sight in the shorter tree.
    if (CScsiTreeCtrl::Handle selected = tree_.SelectedItem())
        TreeView_EnsureVisible(tree_.Widget(), selected);
}

void CQuillonView::SetWaitCursor(bool wait) {
    if (wait == cursorSet_) return;
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(wait ? 32514 : 32512)));  // IDC_WAIT, IDC_ARROW
    cursorSet_ = wait;
}

bool CQuillonView::ModalWindowUp() const {
    ModalSearch search{GetAncestor(Handle(), GA_ROOT), false};
    EnumThreadWindows(GetCurrentThreadId(), &FindModalWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool CQuillonView::OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == WM_DPICHANGED) {
        tree_.OnDpiChanged(HIWORD(wParam));
        return true;
    }
    if (message == WM_SETCURSOR && cursorSet_) {
        // Over the form and its controls the wait cursor stays while a rescan runs; each control
        // asks its parent first.
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
        SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, TRUE);
        return true;
    }
    if (message == WM_SIZE) {
        LayOut();
        return false;
    }
    if (message != WM_NOTIFY) return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != static_cast<UINT_PTR>(IdTree)) return false;
    switch (header->code) {
        case TVN_SELCHANGEDW:
            tree_.OnSelChanged(reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemNew.hItem);
            return true;
        case NM_DBLCLK:
        case NM_RETURN:
            OnActivateBridge();
            SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, TRUE);  // the tree's own handling is done
            return true;
        default:
            return false;
    }
}

}  // namespace quillon::ui
