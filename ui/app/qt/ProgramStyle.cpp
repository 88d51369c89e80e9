// SPDX-License-Identifier: MIT
#include "ui/app/qt/ProgramStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillon::ui {

namespace {

// Two chevrons pointing right (or down), in the text colour.
QIcon ExtensionArrow(bool down, const QColor& colour) {
    QIcon icon;
    // One bitmap for each of two sizes, so the icon need not enlarge the small one where more
    // pixels are wanted.
    for (int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, side / 10.0));
        const qreal s = side;
        // Positions are fractions of the side: at 16 pixels the two tips lie at 0.45 * 16 = 7.2
        // and 0.7 * 16 = 11.2.
        for (qreal at : {0.3, 0.55}) {
            QPainterPath chevron;
            if (down) {
                chevron.moveTo(0.3 * s, at * s);
                chevron.lineTo(0.5 * s, (at + 0.15) * s);
                chevron.lineTo(0.7 * s, at * s);
            } else {
                chevron.moveTo(at * s, 0.3 * s);
                chevron.lineTo((at + 0.15) * s, 0.5 * s);
                chevron.lineTo(at * s, 0.7 * s);
            }
            p.drawPath(chevron);
        }
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

ProgramStyle::ProgramStyle(const QString& base) : QProxyStyle(base) {}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        // Both pointers may be null. The option's palette comes first, as it carries the colours
        // of the item being drawn, then the widget's, then the style's standard one.
        const QPalette palette = option ? option->palette : (widget ? widget->palette() : standardPalette());
        return ExtensionArrow(icon == SP_ToolBarVerticalExtensionButton, palette.color(QPalette::WindowText));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

}  // namespace quillon::ui
