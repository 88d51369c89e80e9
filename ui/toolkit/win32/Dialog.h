// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "ui/toolkit/DialogTemplate.h"
#include "ui/toolkit/win32/ControlHost.h"
#include "ui/toolkit/win32/Window.h"

struct tagMSG;

namespace quillon::ui {

// What the program's message loops hand the dialog manager for `dialog` (IsDialogMessage), with
// Enter on a push button that has the focus pressing that button, as on Qt: a click gives a button
// the focus without making it the default one, and Enter then pressed the dialog's default button
// (the Configuration Editor's "Close" after its "RAID Config ..." was clicked). True when handled.
bool HandleDialogMessage(HWND__* dialog, tagMSG* msg);

// A dialog made by the Windows dialog manager from the template, built in memory: Enter presses the
// default button, Escape and the close box cancel; OK (id 1) reads and checks the values and closes,
// Cancel (id 2) closes without reading. As the framework does, a modal dialog is created hidden,
// initialised, then run by the modal runner.
class Dialog : public Window, public ControlHost {
  public:
    static constexpr int IdOk = 1;
    static constexpr int IdCancel = 2;

    explicit Dialog(const DialogTemplate& tmpl, Window* parent = nullptr);
    ~Dialog() override;

    int TemplateId() const { return Template().id; }

    // Initialises the dialog (OnInitDialog) and runs it through the process-wide modal runner.
    // Returns the code it was ended with; -1 when a scripted run left it open.
    int DoModal();
    // For a modeless dialog: initialises it; the caller shows it.
    void Create();
    // For a modeless dialog after Create: shows it centred over its owner, or without one over the
    // active window, in front.
    void ShowOverActiveWindow();
    void HideWindow();
    // Shows the window with the focus on the control it chose while hidden (else the dialog
    // manager's first tab stop), handed over by the dialog manager: a push button that has the
    // focus is then the default one, which Enter presses, as after Tab.
    void ShowFocused();
    // Closing this window never ends the program (nothing here ends it on a close).
    void KeepProgramOnClose() {}

    void EndDialog(int result);
    bool IsEnded() const { return ended_; }
    int Result() const { return result_; }
    Window* Owner() const { return parent_; }

  protected:
    virtual void OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    bool OnUnmappedCommand(int id) override;
    // Messages the dialog does not handle itself (notifications from common controls); true when
    // handled.
    virtual bool OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

  private:
    friend struct DialogProcedure;
    friend class ExecModalRunner;
    // The dialog procedure's work once the window exists; true when the message was handled.
    bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void CreateWindowFromTemplate();

    Window* parent_;
    bool ended_ = false;
    bool inModalLoop_ = false;  // run by ExecModalRunner: the loop hides the window when it ends
    int result_ = 0;
};

}  // namespace quillon::ui
