/*
 * Shows the program's notices and its OK/Cancel questions as application-modal message boxes.
 * Message and Confirm each have BuildBox make a fresh box over the widget that Owner picks, then
 * block in exec() until it is answered. The box lives in a temporary unique_ptr, so it is gone at
 * the end of that statement.
 */
#include "ui/toolkit/QtPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace quillon::ui {

std::unique_ptr<QMessageBox> QtPrompt::BuildBox(const std::string& text, MessageIcon icon, bool okCancel,
                                                QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QString::fromLatin1(kApplicationTitle));
    box->setTextFormat(Qt::PlainText);
    // 8-bit like every text of the program (a bridge's texts may appear in it): one byte, one character.
    box->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    switch (icon) {
        case MessageIcon::Error:
            box->setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Information:
            box->setIcon(QMessageBox::Information);
            break;
        case MessageIcon::None:
            box->setIcon(QMessageBox::NoIcon);
            break;
    }
    if (okCancel) {
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Escape or closing the box counts as Cancel, so Confirm then returns false.
        box->setEscapeButton(QMessageBox::Cancel);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    box->setDefaultButton(QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

// A set owner_ wins; a modal widget comes before the active window, so a box raised from a dialog
// belongs to it. Null gives a box without parent.
QWidget* QtPrompt::Owner() const {
    if (owner_) return owner_;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

void QtPrompt::Message(const std::string& text, MessageIcon icon) {
    BuildBox(text, icon, false, Owner())->exec();
}

bool QtPrompt::Confirm(const std::string& text) {
    return BuildBox(text, MessageIcon::None, true, Owner())->exec() == QMessageBox::Ok;
}

}  // namespace quillon::ui
