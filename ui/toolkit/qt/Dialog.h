// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include "ui/toolkit/Window.h"
#include "ui/toolkit/qt/ControlHost.h"

namespace quillon::ui {

// A dialog built from a template, behaving as the dialogs of the Windows framework the program was
// drawn for: Enter presses the default button, Escape and the close box cancel; OK (id 1) reads and
// checks the values and closes, Cancel (id 2) closes without reading. Subclasses bind their values
// and map their handlers in the constructor, and override the On* hooks.
class Dialog : public QDialog, public ControlHost {
  public:
    static constexpr int IdOk = 1;
    static constexpr int IdCancel = 2;

    explicit Dialog(const DialogTemplate& tmpl, Window* parent = nullptr);

    int TemplateId() const { return Template().id; }

    // Initialises the dialog (OnInitDialog) and runs it through the process-wide modal runner.
    // Returns the code it was ended with: IdOk, IdCancel, or what EndDialog was given; -1 when a
    // scripted run left it open.
    int DoModal();

    // For a modeless dialog: initialises it; the caller shows it.
    void Create();

    // For a modeless dialog after Create: shows it centred over its owner, or without one over
    // the active window (where it is not that window itself), in front.
    void ShowOverActiveWindow();
    void HideWindow() { hide(); }
    // Closing this window never ends the program, whichever windows are left.
    void KeepProgramOnClose() { setAttribute(Qt::WA_QuitOnClose, false); }

    // Closes the dialog with this result.
    void EndDialog(int result);
    bool IsEnded() const { return ended_; }
    int Result() const { return result(); }  // what it was ended with

    // Escape and the close box come through here; both are the Cancel command.
    void reject() override;

  protected:
    // Runs before the dialog is shown: shows the values (UpdateData(false)). Subclasses that set
    // up more call this first, as the framework's order has it.
    virtual void OnInitDialog();
    // Id 1: reads and checks the values and closes with IdOk; stays open on a refusal. An override
    // may refuse on its own terms before calling this.
    virtual void OnOK();
    // Id 2, Escape, the close box: closes with IdCancel without reading anything.
    virtual void OnCancel();

    bool OnUnmappedCommand(int id) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool ended_ = false;
};

}  // namespace quillon::ui
