// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace quillon::ui {

// Pictures of windows for looking at layouts without a desktop (the offscreen platform works too).
// A top-level window gets a plain frame and a caption bar with its title (and a close box when it
// has one), since no window manager draws them here; other widgets are drawn as they are.
QImage RenderWidget(QWidget& widget);

// RenderWidget saved as a PNG file; false when it cannot be written.
bool SaveWidgetPng(QWidget& widget, const QString& path);

}  // namespace quillon::ui
