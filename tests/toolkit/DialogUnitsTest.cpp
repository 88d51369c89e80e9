// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <cmath>

#include "ui/toolkit/DialogFontSize.h"
#include "ui/toolkit/qt/DialogUnits.h"

namespace quillon::ui {
namespace {

// Checks the conversion of dialog units to pixels from the arithmetic up to the font. MulDiv
// multiplies in a wide type, divides, rounds halves away from zero and answers -1 for a zero
// divisor. DialogUnits uses a base width and height to scale positions and sizes, and FromFont
// derives that base from the metrics of a font. DialogFont picks the font from the name and point
// size in a template. The font tests compare against QApplication::font(), so they need an
// application object to exist.
TEST(MulDivTest, RoundsHalfAwayFromZeroInWideArithmetic) {
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {4, 6, 4, 6},       // exact
        {14, 13, 8, 23},    // 22.75
        {12, 13, 8, 20},    // 19.5 rounds up
        {23, 13, 8, 37},    // 37.375 rounds down
        {-12, 13, 8, -20},  // -19.5 rounds away from zero
        {12, -13, 8, -20},
        {12, 13, -8, -20},
        {-12, -13, 8, 20},
        {0, 13, 8, 0},
        {100000, 100000, 7, 1428571429},  // the product does not fit 32 bits
        {5, 1, 0, -1},                    // division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
    }
}

TEST(DialogUnitsTest, ConvertsPositionAndSizeSeparately) {
    const DialogUnits units(6, 13);  // Windows' units of its 8-point dialog font
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height: 187 * 6 / 4 = 280.5 gives 281, and 214 * 13 / 8 = 347.75 gives 348.
    EXPECT_EQ(units.ToPixels(187, 214), QSize(281, 348));
    // 73 * 6 / 4 = 109.5 and 23 * 13 / 8 = 37.375; 70 and 80 are converted on their own, not as
    // right edge minus left edge (which would give 106 for the width).
    EXPECT_EQ(units.ToPixels(DluRect{73, 23, 70, 80}), QRect(110, 37, 105, 130));
    EXPECT_EQ(units.ToPixels(DluRect{0, 0, 4, 8}), QRect(0, 0, 6, 13));
}

TEST(DialogUnitsTest, BaseUnitsAreTheRoundedAverageLetterWidthAndTheFontHeight) {
    for (int points : {8, 9, 12, 20}) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        const QFontMetrics fm(font);
        // The string holds the 52 upper and lower case letters; dividing its full advance by 52
        // gives the average letter width before rounding.
        const double average =
            fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
        const DialogUnits units = DialogUnits::FromFont(font);
        // Rounding to the nearest whole pixel can be off by at most 0.5, so this bound accepts the
        // rounded average and no other whole number except at an exact half.
        EXPECT_LE(std::abs(units.BaseX() - average), 0.5) << points << " pt";
        EXPECT_EQ(units.BaseY(), fm.height()) << points << " pt";
    }
}

TEST(DialogUnitsTest, LayoutsGrowWithTheFont) {
    const DialogUnits small = DialogUnits::FromFont(DialogFont("MS Shell Dlg", 8));
    const DialogUnits large = DialogUnits::FromFont(DialogFont("MS Shell Dlg", 16));
    // Doubling the point size should nearly double the layout. Asking for more than one and a half
    // times leaves room for the rounding of the base units.
    EXPECT_GT(large.X(100), small.X(100) * 3 / 2);
    EXPECT_GT(large.Y(100), small.Y(100) * 3 / 2);
}

// The template's 8 points on the stock desktop; a larger desktop font grows them in proportion, a
// smaller one leaves them as drawn.
TEST(DialogFontTest, TheTemplatesSizeGrowsWithALargerDesktopFontOnly) {
    const struct {
        int templatePoints;
        double desktopPoints;
        int expected;
    } cases[] = {
        {8, 9.0, 8},                    // the stock desktop: the look as drawn
        {8, 8.25, 8},                   // Wine's 8-point Tahoma (11 pixels at 96 dpi)
        {8, 6.0, 8},                    // smaller still
        {8, 0.0, 8},                    // not known
        {8, 10.0, 9},                   // 8.9
        {8, 11.0, 10},                  // 9.8: GNOME's Cantarell 11
        {8, 12.0, 11},                  // 10.7
        {8, 18.0, 16},                  // twice the stock size
        {10, 13.5, 15}, {0, 18.0, 16},  // a template without a size takes 8 points
        {8, 1e9, 256},                  // no desktop font is that large; the word stays a sane size
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogFontPoints(c.templatePoints, c.desktopPoints), c.expected)
            << c.templatePoints << " pt on a desktop of " << c.desktopPoints << " pt";
    }
}

TEST(DialogFontTest, TheWindowsDialogFontBecomesThePlatformFont) {
    for (const char* name : {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif"}) {
        const QFont font = DialogFont(name, 8);
        EXPECT_EQ(font.family(), QApplication::font().family()) << name;
        EXPECT_EQ(font.pointSize(), 8) << name;
    }
    const QFont named = DialogFont("DejaVu Serif", 10);
    // QFontInfo reports the font really in use, not the one requested, so this line needs DejaVu
    // Serif to be installed on the machine.
    EXPECT_EQ(QFontInfo(named).family(), "DejaVu Serif");
    EXPECT_EQ(named.pointSize(), 10);
}

}  // namespace
}  // namespace quillon::ui
