// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/QtPrompt.h"

#include <QApplication>
#include <QMainWindow>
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
        // A question guards something that cannot be taken back: Enter alone must not say yes.
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setEscapeButton(QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Cancel);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

QWidget* QtPrompt::OwnerFor(QWidget* given) {
    if (given) return given->window();
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    // No window is active (the window manager has not said so yet, or the program is in the
    // background): the main window, so the box still opens over it rather than anywhere.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    }
    return nullptr;
}

QWidget* QtPrompt::Owner() const {
    return OwnerFor(owner_);
}

void QtPrompt::Message(const std::string& text, MessageIcon icon) {
    BuildBox(text, icon, false, Owner())->exec();
}

bool QtPrompt::Confirm(const std::string& text) {
    return BuildBox(text, MessageIcon::None, true, Owner())->exec() == QMessageBox::Ok;
}

}  // namespace quillon::ui
