// SPDX-License-Identifier: MIT
#include "ui/toolkit/DialogFontSize.h"

#include <QApplication>
#include <QFontInfo>

namespace quillon::ui {

double DesktopFontPoints() {
    // The application's font follows the platform theme (the desktop's font and its size); a font
    // given in pixels has its size in points from the font as matched.
    const QFont font = QApplication::font();
    if (font.pointSizeF() > 0) return font.pointSizeF();
    return QFontInfo(font).pointSizeF();
}

}  // namespace quillon::ui
