// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/WidgetRenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "ui/toolkit/WindowPicture.h"

namespace quillon::ui {

namespace {

// Grabs a widget into an image and, for a top-level window, paints a border, caption bar, title
// and close box around it. Both save functions go through RenderWidget, so a saved file shows the
// same picture.
constexpr int kBorder = 1;

}  // namespace

QImage RenderWidget(QWidget& widget) {
    widget.ensurePolished();
    const QImage client = widget.grab().toImage();
    if (!widget.isWindow()) return client;

    const QFontMetrics fm(widget.font());
    const int captionHeight = fm.height() + 8;
    const qreal dpr = client.devicePixelRatio();
    const QSize clientSize = client.deviceIndependentSize().toSize();
    // Sizes are in logical units until the ratio is multiplied in here. A 200 by 100 client at
    // ratio 2 with a font height of 16 gets a caption of 24, so (202 by 126) * 2 = 404 by 252
    // pixels.
    QImage framed(
        QSize(clientSize.width() + 2 * kBorder, clientSize.height() + captionHeight + 2 * kBorder) * dpr,
        QImage::Format_ARGB32_Premultiplied);
    framed.setDevicePixelRatio(dpr);
    framed.fill(QColor(0x50, 0x50, 0x50));

    QPainter p(&framed);
    const QRect caption(kBorder, kBorder, clientSize.width(), captionHeight);
    p.fillRect(caption, QColor(0x2b, 0x57, 0x97));
    p.setFont(widget.font());
    p.setPen(Qt::white);
    p.drawText(caption.adjusted(6, 0, -captionHeight, 0), Qt::AlignVCenter | Qt::AlignLeft,
               widget.windowTitle());
    if (widget.windowFlags() & Qt::WindowCloseButtonHint) {
        // QRect::right() is left + width - 1, so the + 1 puts the box flush with the caption's
        // right edge.
        const QRect box(caption.right() - captionHeight + 1, caption.top(), captionHeight, captionHeight);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("\u00d7"));
    }
    p.drawImage(QPoint(kBorder, kBorder + captionHeight), client);
    return framed;
}

bool SaveWidgetPng(QWidget& widget, const QString& path) {
    return RenderWidget(widget).save(path, "PNG");
}

bool SaveWindowPicture(Window& window, const std::string& path) {
    return SaveWidgetPng(window, QString::fromStdString(path));
}

}  // namespace quillon::ui
