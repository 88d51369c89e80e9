// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "ui/app/ApplicationIcon.h"

namespace quillon::ui {

// The program's pictures are drawn as SVG; these make bitmaps of them at exact pixel sizes, so a
// small picture is drawn for its size rather than shrunk from a larger bitmap.

// The picture at size x size pixels (times ratio, for high-density screens) on a transparent
// ground; a null pixmap when the resource cannot be read.
QPixmap SvgPixmap(const QString& resource, int size, qreal ratio = 1.0);

// An icon of the picture at size and at twice that size, each drawn when first asked for.
QIcon SvgIcon(const QString& resource, int size);

// Icon 128: the main window's icon and the About box's picture.
QIcon ApplicationIcon();

}  // namespace quillon::ui
