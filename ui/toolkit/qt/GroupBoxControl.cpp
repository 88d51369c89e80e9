// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/GroupBoxControl.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace quillon::ui {

namespace {

// The frame's colour: Fusion's outline (the window colour darkened) where the window is lighter
// than its text; on a dark window (a high-contrast black theme) darkening would leave the frame
// invisible, so half way to the text colour there.
QColor FrameColour(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    if (window.lightness() >= text.lightness()) return window.darker(140);
    return QColor((window.red() + text.red()) / 2, (window.green() + text.green()) / 2,
                  (window.blue() + text.blue()) / 2);
}

}  // namespace

GroupBoxControl::GroupBoxControl(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GroupBoxControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics fm(font());

    // The styles' own group frame makes room for a title above it, so the line is drawn here.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(FrameColour(palette()));
    painter.drawRoundedRect(QRectF(rect().adjusted(0, fm.height() / 2, -1, -1)).translated(0.5, 0.5), 2, 2);
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (title().isEmpty()) return;
    const int gap = 2;
    const QString text = title();
    const int textWidth = fm.horizontalAdvance(QString(text).remove(u'&')) + 2 * gap;
    const QRect textRect(fm.averageCharWidth() + 1, 0, std::min(textWidth, width()), fm.height());
    painter.fillRect(textRect, palette().brush(QPalette::Window));
    style()->drawItemText(&painter, textRect, Qt::AlignCenter | Qt::TextHideMnemonic, palette(), isEnabled(),
                          text, QPalette::WindowText);
}

}  // namespace quillon::ui
