// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyEvent>

namespace quillon::ui {

// Return, or the keypad's Enter, with no modifier held: the key that presses a default or
// focused button.
inline bool IsPlainEnter(const QKeyEvent& event) {
    const bool plain = event.modifiers() == Qt::NoModifier ||
                       (event.modifiers() == Qt::KeypadModifier && event.key() == Qt::Key_Enter);
    return plain && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

}  // namespace quillon::ui
