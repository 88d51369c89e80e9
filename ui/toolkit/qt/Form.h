// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyEvent>
#include <QWidget>

#include "ui/toolkit/Window.h"
#include "ui/toolkit/qt/ControlHost.h"

namespace quillon::ui {

// A form: the controls of a child-form template inside another window (a main window's client
// area), without caption or frame of its own.
class Form : public QWidget, public ControlHost {
  public:
    explicit Form(const DialogTemplate& tmpl, Window* parent = nullptr)
        : QWidget(parent), ControlHost(static_cast<QWidget&>(*this), tmpl) {}

  protected:
    // Enter on a push button that has the focus clicks it, as in a dialog; outside a dialog the
    // toolkit's buttons answer Space only.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillon::ui
