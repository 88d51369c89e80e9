// SPDX-License-Identifier: MIT
#include "ui/toolkit/DialogFontSize.h"

#include <algorithm>
#include <cmath>

namespace quillon::ui {

int DialogFontPoints(int templatePoints, double desktopPoints) {
    if (templatePoints <= 0) templatePoints = 8;
    if (!(desktopPoints > kStockDesktopFontPoints)) return templatePoints;
    const long scaled = std::lround(templatePoints * desktopPoints / kStockDesktopFontPoints);
    // Far past any desktop's font; a template's font size is a 16-bit word on Windows.
    return static_cast<int>(std::clamp(scaled, static_cast<long>(templatePoints), 256L));
}

}  // namespace quillon::ui
