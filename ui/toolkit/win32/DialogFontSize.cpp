// SPDX-License-Identifier: MIT
#include "ui/toolkit/DialogFontSize.h"

#include <windows.h>

#include <cstdlib>

namespace quillon::ui {

double DesktopFontPoints() {
    // The message font (what message boxes and the desktop's dialogs are written in), which the
    // system gives in pixels at the system's DPI: in points it is the same at every DPI.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    const LONG height = metrics.lfMessageFont.lfHeight;
    if (height == 0) return 0;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // A negative height is the characters' own, a positive one the cell's with its leading, which
    // Windows takes as the size too when it picks a font of that height.
    return std::abs(height) * 72.0 / (dpi > 0 ? dpi : 96);
}

}  // namespace quillon::ui
