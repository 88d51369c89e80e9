// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFileDialog>

#include "ui/toolkit/qt/QtFileChooser.h"

namespace quillon::ui {
namespace {

// Checks how file dialogs are set up, without showing one. QtFileFilter() rewrites a Windows
// filter string, made of name and pattern pairs split by bars, into the form Qt expects.
// BuildDialog() uses the result as the name filters of a QFileDialog and sets it up for opening or
// saving.
TEST(QtFileFilterTest, TurnsWindowsFiltersIntoQtFilters) {
    struct Case {
        const char* windows;
        const char* qt;
    };
    // A name that already ends in its pattern is kept as it is, while "All Files" gets "(*.*)"
    // added. Semicolons between patterns become blanks, pairs are joined with ";;", and an empty
    // filter stays empty.
    const Case cases[] = {
        {"Firmware Binary File (*.upd)|*.upd||", "Firmware Binary File (*.upd)"},
        {"Firmware Configuration File (*.txt)|*.txt||", "Firmware Configuration File (*.txt)"},
        {"All Files|*.*||", "All Files (*.*)"},
        {"Text (*.txt)|*.txt|Images|*.png;*.bmp||", "Text (*.txt);;Images (*.png *.bmp)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.windows).toStdString(), c.qt) << c.windows;
}

TEST(QtFileChooserTest, OpenTakesAnyNameAndAddsNoExtension) {
    auto dialog = QtFileChooser::BuildDialog(QtFileChooser::Mode::Open,
                                             "Firmware Binary File (*.upd)|*.upd||", nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);  // the file need not exist
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Firmware Binary File (*.upd)"});
    // With no default suffix Qt leaves a typed name alone: "image" stays "image" and does not
    // become "image.upd".
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
}

TEST(QtFileChooserTest, SaveAsksBeforeOverwritingAndAddsNoExtension) {
    auto dialog = QtFileChooser::BuildDialog(QtFileChooser::Mode::Save,
                                             "Firmware Configuration File (*.txt)|*.txt||", nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The option is a negative one, so it has to be off for Qt to ask before replacing an existing
    // file.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Firmware Configuration File (*.txt)"});
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
}

}  // namespace
}  // namespace quillon::ui
