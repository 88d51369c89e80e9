// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/Form.h"

#include <QPushButton>
#include <algorithm>

namespace quillon::ui {

void Form::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto* button = dynamic_cast<QPushButton*>(focusWidget());
        if (button && button->isEnabled() &&
            std::find(Controls().begin(), Controls().end(), button) != Controls().end()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillon::ui
