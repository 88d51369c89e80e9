// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>

namespace quillon::ui {

// The desktop's own style, except for the menu bar's extension arrows (shown only when the menus do
// not fit, which the window's minimum size prevents): drawn here instead of read from the style's
// image files, because reading the first image file loads every image format plugin (SVG, GIF,
// ICO, JPEG), which the menu bar's construction would do before the window's first paint.
class ProgramStyle final : public QProxyStyle {
  public:
    // Over the style of that name (the one the application chose: the desktop's, -style or
    // QT_STYLE_OVERRIDE).
    explicit ProgramStyle(const QString& base);
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace quillon::ui
