// SPDX-License-Identifier: MIT
#include "ui/app/qt/SvgPictures.h"

#include <QHash>
#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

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

namespace {

// Draws the picture when a size is asked for, and keeps each size drawn: the window icon's seven
// sizes (up to 256 pixels) cost more than the rest of the start-up's drawing, a window on a
// screen that shows no icon needs none of them, and the tree draws only the pictures it shows.
class SvgIconEngine final : public QIconEngine {
  public:
    SvgIconEngine(QString resource, QList<int> sizes)
        : resource_(std::move(resource)), sizes_(std::move(sizes)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // At `scale` times the size in pixels, for a high-density screen.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return {};
        const QString key = QString::number(side) + QLatin1Char('@') + QString::number(scale);
        auto it = drawn_.find(key);
        if (it == drawn_.end()) it = drawn_.insert(key, SvgPixmap(resource_, side, scale));
        return *it;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : sizes_) sizes.append(QSize(side, side));
        return sizes;
    }
    QIconEngine* clone() const override { return new SvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("quillon-svg"); }

  private:
    QString resource_;
    QList<int> sizes_;
    QHash<QString, QPixmap> drawn_;
};

}  // namespace

QIcon SvgIcon(const QString& resource, int size) {
    return QIcon(new SvgIconEngine(resource, {size, 2 * size}));
}

QIcon ApplicationIcon() {
    return QIcon(
        new SvgIconEngine(QString::fromLatin1(kApplicationIconResource), {16, 24, 32, 48, 64, 128, 256}));
}

}  // namespace quillon::ui
