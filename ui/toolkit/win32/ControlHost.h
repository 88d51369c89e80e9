// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/toolkit/ControlBindings.h"
#include "ui/toolkit/DialogTemplate.h"
#include "ui/toolkit/win32/ProgressControl.h"
#include "ui/toolkit/win32/UpDownControl.h"
#include "ui/toolkit/win32/Window.h"

namespace quillon::ui {

// The controls of one template inside a window, by control id, on the Windows dialog manager: the
// window is created from the template itself, so this reaches its controls with GetDlgItem and the
// controls' own messages. The same calls as the Qt back end.
class ControlHost : public ControlBindings {
  public:
    ControlHost(Window& window, const DialogTemplate& tmpl);
    virtual ~ControlHost();
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    const DialogTemplate& Template() const { return template_; }

    // --- Controls. Null when the template has no control of that id (or not of that type).
    HWND__* Control(int id) const;
    UpDownControl* UpDown(int id) const;
    ProgressControl* Progress(int id) const;

    // --- State by id.
    void Enable(int id, bool enable = true);
    bool IsEnabled(int id) const;
    void Show(int id, bool show = true);
    bool IsShown(int id) const;
    void SetReadOnly(int id, bool readOnly = true);
    bool IsReadOnly(int id) const;
    void Focus(int id);
    int FocusedId() const;
    void SelectAllText(int id);

    // --- Values by id, set as the program does (no notifications).
    void SetText(int id, const std::string& text);
    std::string Text(int id) const;
    void SetLimit(int id, int maxChars);
    int Limit(int id) const;
    void SetCheck(int id, bool checked);
    bool IsChecked(int id) const;
    void SetSelection(int id, int index);
    int Selection(int id) const;
    void SetRadioIndex(int firstId, int index);
    int RadioIndex(int firstId) const;

    // --- What the user does; each acts only on an enabled, shown control.
    bool Click(int id);
    bool Choose(int id, int index);
    bool Type(int id, const std::string& text);

    // --- Dispatch (handlers are mapped through ControlBindings).
    bool SendCommand(int id);

    // --- Data exchange over the bound values (ControlBindings).
    bool UpdateData(bool saveAndValidate);

  protected:
    virtual bool OnUnmappedCommand(int id);
    // Called by the window's procedure once its controls exist: fills the lists, sets up the
    // wrappers.
    void AttachControls();
    // WM_COMMAND from a control: a click or a selection change.
    void OnControlCommand(int id, int code);
    // Enabled and shown: what a click or a key can reach.
    bool Usable(int id) const;

  private:
    const ControlTemplate* Find(int id) const;
    std::vector<int> RadioGroup(int firstId) const;

    Window& window_;
    DialogTemplate template_;
    std::map<int, std::unique_ptr<UpDownControl>> upDowns_;
    std::map<int, std::unique_ptr<ProgressControl>> progress_;
    std::map<int, int> limits_;
    int pendingFocus_ = kNoId;
};

}  // namespace quillon::ui
