// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/ControlHost.h"

#include <vector>

// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {

// Reaches the controls of a dialog window by template id, turning each call into a window message
// or style query. The window need not exist yet when this is constructed: until it has a handle,
// setters do nothing and getters return an empty value. Once the dialog procedure has stored the
// handle, it calls AttachControls, which fills the lists and builds the wrappers. Notifications
// then come in through OnControlCommand and go to the mapped handlers, and the user-action methods
// cause the same notifications, so scripted and real input share one path.
ControlHost::ControlHost(Window& window, const DialogTemplate& tmpl) : window_(window), template_(tmpl) {}

ControlHost::~ControlHost() = default;

const ControlTemplate* ControlHost::Find(int id) const {
    // Controls without an id share kNoId, so a search for it would return an arbitrary one of
    // them.
    if (id == kNoId) return nullptr;
    for (const ControlTemplate& c : template_.controls) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

HWND__* ControlHost::Control(int id) const {
    // The template is asked first, so an id it does not hold gives null even if the window has
    // such a child.
    if (!window_.Handle() || !Find(id)) return nullptr;
    return GetDlgItem(window_.Handle(), id);
}

// The map keeps ownership; the pointer is good until the next AttachControls, and null before the
// first.
UpDownControl* ControlHost::UpDown(int id) const {
    auto it = upDowns_.find(id);
    return it == upDowns_.end() ? nullptr : it->second.get();
}

ProgressControl* ControlHost::Progress(int id) const {
    auto it = progress_.find(id);
    return it == progress_.end() ? nullptr : it->second.get();
}

void ControlHost::AttachControls() {
    upDowns_.clear();
    progress_.clear();
    // The dialog manager creates the template's controls in its order, so a control without an id
    // (the About box's icon) is found by its place among the children.
    std::vector<HWND> children;
    for (HWND child = GetWindow(window_.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    // Position is trusted only when the counts agree. With one child more or less, children[i]
    // could be another control, so an icon without an id is then left alone.
    const bool inTemplateOrder = children.size() == template_.controls.size();
    for (std::size_t i = 0; i < template_.controls.size(); ++i) {
        const ControlTemplate& c = template_.controls[i];
        HWND h = nullptr;
        if (c.id != kNoId) {
            h = GetDlgItem(window_.Handle(), c.id);
        } else if (c.kind == ControlKind::Icon && inTemplateOrder) {
            h = children[i];
        }
        if (!h) continue;
        switch (c.kind) {
            case ControlKind::DropDownList:
                // Items go in by template order and the list is created without CBS_SORT, so list
                // index i stays c.items[i]; Choose checks its range on that basis.
                for (const std::string& item : c.items) {
                    SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WidenLatin1(item).c_str()));
                }
                break;
            case ControlKind::UpDown: {
                // The Windows default range; the dialog sets its own in OnInitDialog.
                auto upDown = std::make_unique<UpDownControl>(h);
                upDown->SetRange(100, 0);
                upDowns_[c.id] = std::move(upDown);
                break;
            }
            case ControlKind::ProgressBar:
                progress_[c.id] = std::make_unique<ProgressControl>(h);
                break;
            case ControlKind::Icon:
                // The program's icon, when the program carries one.
                if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128))) {
                    // LoadIconW returns a shared icon, so nothing here has to destroy it.
                    SendMessageW(h, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
                }
                break;
            default:
                break;
        }
    }
}

void ControlHost::Enable(int id, bool enable) {
    if (HWND h = Control(id)) EnableWindow(h, enable);
}

bool ControlHost::IsEnabled(int id) const {
    HWND h = Control(id);
    return h && IsWindowEnabled(h);
}

void ControlHost::Show(int id, bool show) {
    // SW_SHOWNA shows the control without activating it.
    if (HWND h = Control(id)) ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
}

bool ControlHost::IsShown(int id) const {
    HWND h = Control(id);
    // Reads the control's own style bit. IsWindowVisible would also ask the parents and answer
    // false for every control while the dialog is still hidden.
    return h && (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE);
}

void ControlHost::SetReadOnly(int id, bool readOnly) {
    if (HWND h = Control(id)) SendMessageW(h, EM_SETREADONLY, readOnly, 0);
}

bool ControlHost::IsReadOnly(int id) const {
    HWND h = Control(id);
    return h && (GetWindowLongW(h, GWL_STYLE) & ES_READONLY);
}

void ControlHost::Focus(int id) {
    HWND h = Control(id);
    if (!h) return;
    pendingFocus_ = id;
    // A hidden dialog cannot take the focus yet; it goes there when the dialog shows.
    if (IsWindowVisible(window_.Handle()))
        SendMessageW(window_.Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(h), TRUE);
}

int ControlHost::FocusedId() const {
    // While the window is hidden the focus is only where it will go when the window shows.
    HWND focus = GetFocus();
    if (IsWindowVisible(window_.Handle()) && focus && IsChild(window_.Handle(), focus))
        return GetDlgCtrlID(focus);
    // Also reached when a visible dialog does not hold the focus: the answer is then the last id
    // passed to Focus, or kNoId if there was none.
    return pendingFocus_;
}

void ControlHost::SelectAllText(int id) {
    if (HWND h = Control(id)) SendMessageW(h, EM_SETSEL, 0, -1);
}

void ControlHost::SetText(int id, const std::string& text) {
    if (HWND h = Control(id)) SetWindowTextW(h, WidenLatin1(text).c_str());
}

std::string ControlHost::Text(int id) const {
    HWND h = Control(id);
    if (!h) return {};
    // One more than the length, since GetWindowTextW counts the terminator in the buffer size but
    // not in its result: "Hello" takes a buffer of 6, returns 5 and is cut back to 5. The reported
    // length may exceed the real one, which the resize also corrects.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return NarrowLatin1(text);
}

void ControlHost::SetLimit(int id, int maxChars) {
    HWND h = Control(id);
    if (!h) return;
    SendMessageW(h, EM_SETLIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    limits_[id] = maxChars;
}

int ControlHost::Limit(int id) const {
    auto it = limits_.find(id);
    // 0 stands for no limit set through SetLimit; the control itself is not asked.
    return it == limits_.end() ? 0 : it->second;
}

void ControlHost::SetCheck(int id, bool checked) {
    if (HWND h = Control(id)) SendMessageW(h, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool ControlHost::IsChecked(int id) const {
    HWND h = Control(id);
    return h && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ControlHost::SetSelection(int id, int index) {
    // An index of -1 clears the selection, and Selection then returns -1 as well. CB_SETCURSEL
    // sends no CBN_SELCHANGE, so no handler runs.
    if (HWND h = Control(id)) SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ControlHost::Selection(int id) const {
    HWND h = Control(id);
    return h ? static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0)) : -1;
}

std::vector<int> ControlHost::RadioGroup(int firstId) const {
    std::vector<int> ids;
    bool inGroup = false;
    for (const ControlTemplate& c : template_.controls) {
        // Tested before the start of the group is looked for, so the first button's own Group
        // style does not end it. With radio buttons 10 (Group), 11, 12 and 20 (Group),
        // RadioGroup(10) gives 10, 11, 12.
        if (inGroup && (c.kind != ControlKind::RadioButton || (c.style & style::Group))) break;
        if (c.id == firstId && c.kind == ControlKind::RadioButton) inGroup = true;
        if (inGroup) ids.push_back(c.id);
    }
    return ids;
}

void ControlHost::SetRadioIndex(int firstId, int index) {
    const std::vector<int> ids = RadioGroup(firstId);
    // BM_SETCHECK does not clear the other buttons of a group, so each one is set here. An index
    // outside the group, such as -1, leaves them all unchecked.
    for (std::size_t i = 0; i < ids.size(); ++i) SetCheck(ids[i], static_cast<int>(i) == index);
}

int ControlHost::RadioIndex(int firstId) const {
    const std::vector<int> ids = RadioGroup(firstId);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (IsChecked(ids[i])) return static_cast<int>(i);
    }
    return -1;
}

bool ControlHost::Usable(int id) const {
    HWND h = Control(id);
    return h && IsWindowEnabled(h) && (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE);
}

bool ControlHost::Click(int id) {
    if (!Usable(id)) return false;
    // The button's own handling: an automatic check box or radio button changes its state, then
    // the owner gets BN_CLICKED, as for a click of the mouse.
    SendMessageW(Control(id), BM_CLICK, 0, 0);
    // True means the click was sent, not that a handler took it.
    return true;
}

bool ControlHost::Choose(int id, int index) {
    const ControlTemplate* c = Find(id);
    if (!c || c->kind != ControlKind::DropDownList || !Usable(id)) return false;
    if (index < 0 || index >= static_cast<int>(c->items.size())) return false;
    SendMessageW(Control(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the owner, so the message a user's choice would cause is sent
    // by hand, even if the index was selected already.
    SendMessageW(window_.Handle(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Control(id)));
    return true;
}

bool ControlHost::Type(int id, const std::string& text) {
    const ControlTemplate* c = Find(id);
    if (!c || c->kind != ControlKind::Edit || !Usable(id) || IsReadOnly(id)) return false;
    // EM_SETLIMITTEXT restricts typing but not text set by the program, so the cut is made here:
    // with a limit of 5, "abcdefg" becomes "abcde". The result replaces the whole text rather than
    // being inserted.
    const int limit = Limit(id);
    const std::string typed =
        limit > 0 && text.size() > static_cast<std::size_t>(limit) ? text.substr(0, limit) : text;
    SetText(id, typed);
    return true;
}

bool ControlHost::SendCommand(int id) {
    // The fallback runs only when no mapped handler reports the command as handled.
    return RunCommandHandler(id) || OnUnmappedCommand(id);
}

void ControlHost::OnControlCommand(int id, int code) {
    // BN_CLICKED is 0, the code the dialog manager also sends for Enter and Escape, so these
    // arrive here as clicks. Other codes, such as an edit's EN_CHANGE, are dropped.
    if (code == BN_CLICKED) {
        SendCommand(id);
    } else if (code == CBN_SELCHANGE) {
        RunSelChangeHandler(id);
    }
}

bool ControlHost::UpdateData(bool saveAndValidate) {
    return Exchange().Run(*this, saveAndValidate, Prompt());
}

bool ControlHost::OnUnmappedCommand(int) {
    return false;
}

}  // namespace quillon::ui
