// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/Form.h"

#include <QPushButton>

namespace quillon::ui {

void Form::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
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
