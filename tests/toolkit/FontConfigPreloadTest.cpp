// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <optional>

#include "ui/toolkit/qt/DialogUnits.h"
#include "ui/toolkit/qt/FontConfigPreload.h"

namespace quillon::ui {
namespace {

// The program's start: the preload is told the application exists, and the first measurement
// waits for it and measures what it would have measured without one.
TEST(FontConfigPreloadTest, FirstMeasurementWaitsAndMeasuresTheSame) {
    const QFont font = DialogFont("MS Shell Dlg", 8);
    const DialogUnits without = DialogUnits::FromFont(font);
    FontConfigPreload preload;
    preload.ApplicationMade();
    const DialogUnits with = DialogUnits::FromFont(font);
    EXPECT_EQ(with.BaseX(), without.BaseX());
    EXPECT_EQ(with.BaseY(), without.BaseY());
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    FontConfigPreload::Wait();  // waited for already: returns at once
}

// A start that fails before the application is told of (or before any font is measured) ends
// the preload's thread instead of leaving it waiting for a word that never comes.
TEST(FontConfigPreloadTest, EndsUntoldAndWithoutAnyPreload) {
    FontConfigPreload::Wait();  // none running
    {
        std::optional<FontConfigPreload> untold;
        untold.emplace();
        untold.reset();
    }
    {
        FontConfigPreload untold;
        FontConfigPreload::Wait();
    }
    FontConfigPreload::Wait();
}

}  // namespace
}  // namespace quillon::ui
