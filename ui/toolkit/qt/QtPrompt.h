// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "common/UserPrompt.h"
#include "ui/toolkit/ApplicationTitle.h"

class QMessageBox;
class QWidget;

namespace quillon::ui {

// Message boxes: modal, captioned with the application's title, the text shown as written.
class QtPrompt final : public UserPrompt {
  public:
    // Boxes belong to owner's window; without one, see OwnerFor.
    explicit QtPrompt(QWidget* owner = nullptr) : owner_(owner) {}

    void Message(const std::string& text, MessageIcon icon) override;
    bool Confirm(const std::string& text) override;

    // The box, ready to exec(): an OK button, or OK and Cancel (the default) when asking.
    static std::unique_ptr<QMessageBox> BuildBox(const std::string& text, MessageIcon icon, bool okCancel,
                                                 QWidget* parent);

    // The window a box belongs to: given's window; without one the active modal dialog, else the
    // active window, else the main window on screen.
    static QWidget* OwnerFor(QWidget* given);

  private:
    QWidget* Owner() const;

    QWidget* owner_;
};

}  // namespace quillon::ui
