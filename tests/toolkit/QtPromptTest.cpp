// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include "ui/toolkit/qt/QtPrompt.h"

namespace quillon::ui {
namespace {

TEST(QtPromptTest, BoxesCarryTheApplicationTitleTheIconAndTheTextAsWritten) {
    struct Case {
        MessageIcon icon;
        QMessageBox::Icon shown;
    };
    const Case cases[] = {
        {MessageIcon::Error, QMessageBox::Critical},
        {MessageIcon::Information, QMessageBox::Information},
        {MessageIcon::None, QMessageBox::NoIcon},
    };
    const std::string text = "Download Firmware Completed.\n\nThen click \"Rescan 1394 Bus\" <b>& more</b>";
    for (const Case& c : cases) {
        auto box = QtPrompt::BuildBox(text, c.icon, false, nullptr);
        EXPECT_EQ(box->windowTitle(), "Quillon");
        EXPECT_EQ(box->icon(), c.shown);
        EXPECT_EQ(box->text().toStdString(), text);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    }
}

TEST(QtPromptTest, AQuestionHasOkAndCancelWithCancelTheDefault) {
    auto box = QtPrompt::BuildBox("Do you want to continue ?", MessageIcon::None, true, nullptr);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->escapeButton(), static_cast<QAbstractButton*>(box->button(QMessageBox::Cancel)));
    // Enter alone must not start what the question guards.
    EXPECT_EQ(box->defaultButton(), static_cast<QPushButton*>(box->button(QMessageBox::Cancel)));
}

TEST(QtPromptTest, ABoxBelongsToTheWindowAskingElseTheMainWindowOnScreen) {
    QMainWindow frame;
    QWidget* form = new QWidget(&frame);
    frame.setCentralWidget(form);
    // No window on screen, nothing active: no owner to be had.
    EXPECT_EQ(QtPrompt::OwnerFor(nullptr), nullptr);
    frame.show();
    // The offscreen platform makes no window active, as a window manager may not have yet: the
    // main window on screen, not the middle of the screen.
    if (QApplication::activeWindow() == nullptr) {
        EXPECT_EQ(QtPrompt::OwnerFor(nullptr), &frame);
    }
    // A form asks for its window.
    EXPECT_EQ(QtPrompt::OwnerFor(form), &frame);
    QWidget hidden;
    EXPECT_EQ(QtPrompt::OwnerFor(&hidden), &hidden);
}

}  // namespace
}  // namespace quillon::ui
