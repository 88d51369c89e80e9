// SPDX-License-Identifier: MIT
#pragma once

#include "ui/toolkit/win32/Dialog.h"

namespace quillon::ui {

// A form: the controls of a child-form template inside another window (a main window's client
// area), made by the dialog manager as a child dialog. It is created hidden; the owner places and
// shows it. Enter and Escape in it end nothing.
class Form : public Dialog {
  public:
    explicit Form(const DialogTemplate& tmpl, Window* parent = nullptr) : Dialog(tmpl, parent) {}

  protected:
    void OnOK() override {}
    void OnCancel() override {}
};

}  // namespace quillon::ui
