// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/Form.h"

#include <QPushButton>

#include "ui/toolkit/qt/EnterKey.h"

namespace quillon::ui {

void Form::keyPressEvent(QKeyEvent* event) {
    if (IsPlainEnter(*event)) {
        // The form's own buttons and those of the panels it holds (a note's Rescan).
        auto* button = dynamic_cast<QPushButton*>(focusWidget());
        if (button && button->isEnabled() && isAncestorOf(button)) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillon::ui
