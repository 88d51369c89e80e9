// SPDX-License-Identifier: MIT
#include "ui/app/qt/SvgPictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace quillon::ui {

// Draws SVG resources into square pixmaps and gathers these into icons. Both icon builders call
// SvgPixmap once for each size and skip null results, so an unreadable resource gives an empty
// icon.
QPixmap SvgPixmap(const QString& resource, int size, qreal ratio) {
    QSvgRenderer renderer(resource);
    if (!renderer.isValid()) return {};
    const int pixels = qRound(size * ratio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed and returned.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    // Set after the drawing, which counts in real pixels: size 16 at ratio 2 is drawn 32 wide,
    // then shown as 16.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon SvgIcon(const QString& resource, int size) {
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = SvgPixmap(resource, size, ratio);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ApplicationIcon() {
    QIcon icon;
    const QString resource = QString::fromLatin1(kApplicationIconResource);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QPixmap pixmap = SvgPixmap(resource, size);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quillon::ui
