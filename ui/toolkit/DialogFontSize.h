// SPDX-License-Identifier: MIT
#pragma once

namespace quillon::ui {

// The desktop font's stock size, in points: Qt's default application font, and Windows' message
// font since Vista (Segoe UI 9). A template's 8 points were drawn for a desktop of this size.
inline constexpr double kStockDesktopFontPoints = 9.0;

// The point size a template's font takes on a desktop whose font is `desktopPoints`: the template's
// size grown in proportion with a desktop font larger than the stock one, rounded to whole points,
// so every dialog-unit rectangle grows with it. Never smaller than the template's own size: a desktop
// font below the stock one (Wine's and older Windows' 8-point Tahoma) keeps the layout as drawn.
int DialogFontPoints(int templatePoints, double desktopPoints);

// The desktop's font size in points, as the running toolkit reports it (qt/ and win32/ realise it):
// the application's font on Qt, the message font of the non-client metrics at the system's DPI on
// Windows. 0 when it cannot be told.
double DesktopFontPoints();

}  // namespace quillon::ui
