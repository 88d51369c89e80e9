#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "ui/toolkit/QtPrompt.h"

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

TEST(QtPromptTest, AQuestionHasOkAndCancel) {
    auto box = QtPrompt::BuildBox("Do you want to continue ?", MessageIcon::None, true, nullptr);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->escapeButton(), static_cast<QAbstractButton*>(box->button(QMessageBox::Cancel)));
    EXPECT_EQ(box->defaultButton(), static_cast<QPushButton*>(box->button(QMessageBox::Ok)));
}

}  // namespace
}  // namespace quillon::ui
