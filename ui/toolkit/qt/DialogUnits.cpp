// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <array>
#include <cstdint>
#include <string_view>

#include "ui/toolkit/DialogFontSize.h"
#include "ui/toolkit/qt/FontConfigPreload.h"

namespace quillon::ui {

// Turns a template's font and measures into Qt terms. FromFont takes base units from a font's
// metrics, and the conversions in DialogUnits scale by them through MulDiv. DialogFont chooses the
// font separately, so measure the same font the controls will use.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c > 0 ? c : -c) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Rounding is done on magnitudes because integer division truncates towards zero: -7 * 1 / 2
    // gives (7 + 1) / 2 = 4, hence -4.
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QFont DialogFont(const std::string& name, int pointSize) {
    static constexpr std::array<std::string_view, 5> kShellFonts = {"MS Shell Dlg", "MS Shell Dlg 2",
                                                                    "MS Sans Serif", "Tahoma", "Segoe UI"};
    QFont font;
    bool shell = false;
    for (std::string_view s : kShellFonts) shell = shell || name == s;
    if (shell) {
        font = QApplication::font();
    } else {
        font = QFont(QString::fromStdString(name));
    }
    font.setPointSize(DialogFontPoints(pointSize, DesktopFontPoints()));
    return font;
}

DialogUnits DialogUnits::FromFont(const QFont& font) {
    FontConfigPreload::Wait();
    const QFontMetrics fm(font);
    const int width =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits((width / 26 + 1) / 2, fm.height());
}

}  // namespace quillon::ui
