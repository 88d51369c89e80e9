// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/Dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/qt/EnterKey.h"

namespace quillon::ui {

namespace {

Qt::WindowFlags FlagsFor(const DialogTemplate& tmpl) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (tmpl.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

}  // namespace

Dialog::Dialog(const DialogTemplate& tmpl, Window* parent)
    : QDialog(parent, FlagsFor(tmpl)), ControlHost(static_cast<QWidget&>(*this), tmpl) {
    setWindowTitle(QString::fromStdString(tmpl.caption));
    setFixedSize(ClientSize());
    setSizeGripEnabled(false);
}

int Dialog::DoModal() {
    ended_ = false;
    setResult(0);
    OnInitDialog();
    return Modal().RunModal(*this);
}

void Dialog::Create() {
    ended_ = false;
    OnInitDialog();
}

void Dialog::ShowOverActiveWindow() {
    // Over its owner when it has one (the progress window over the main window), else over the
    // window in front.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (owner && owner != this) {
        const QSize frame = frameGeometry().size();
        QPoint at = owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2);
        // Within the owner's screen, its caption first, as a modal dialog is placed.
        if (const QScreen* screen = owner->screen()) {
            const QRect work = screen->availableGeometry();
            at.setX(std::max(work.left(), std::min(at.x(), work.right() + 1 - frame.width())));
            at.setY(std::max(work.top(), std::min(at.y(), work.bottom() + 1 - frame.height())));
        }
        move(at);
    }
    show();
    raise();
}

void Dialog::EndDialog(int result) {
    ended_ = true;
    done(result);
}

void Dialog::reject() {
    SendCommand(IdCancel);
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    if (IsPlainEnter(*event)) {
        // The default button: the template's, or the push button that has the focus. Without one,
        // Enter is the OK command.
        for (QWidget* w : Controls()) {
            auto* b = dynamic_cast<QPushButton*>(w);
            if (b && b->isDefault() && b->isVisibleTo(this)) {
                if (b->isEnabled()) b->click();
                return;
            }
        }
        SendCommand(IdOk);
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        SendCommand(IdCancel);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quillon::ui
