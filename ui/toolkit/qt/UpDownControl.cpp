// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/UpDownControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "common/NumberText.h"
#include "ui/toolkit/DataExchange.h"
#include "ui/toolkit/qt/EditControl.h"

namespace quillon::ui {

// Steps a number held in position_ and mirrors it as text in the buddy edit. Clicks and arrow keys
// both end in Step, which combines the buddy's text with position_ and passes the outcome to
// SetPos to store and write back. Keys pressed in the buddy arrive through eventFilter, which
// SetBuddy installs.
UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    for (QToolButton* b : {up_, down_}) {
        // Clicking an arrow must not take the focus from the edit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setAutoRaise(false);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { StepUp(); });
    connect(down_, &QToolButton::clicked, this, [this] { StepDown(); });
    setFocusPolicy(Qt::NoFocus);
}

void UpDownControl::SetBuddy(QLineEdit* buddy, bool alignRight) {
    if (buddy_) buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (!buddy_) return;
    buddy_->installEventFilter(this);
    if (alignRight) {
        const QRect b = buddy_->geometry();
        // Both geometries are relative to a parent, so the two widgets need the same one. With a
        // buddy at x 10, 60 wide, and a control 16 wide, the buddy shrinks to 44 and the control
        // lands at 54. Each aligned call narrows the buddy again.
        const int w = width();
        buddy_->setGeometry(b.x(), b.y(), std::max(0, b.width() - w), b.height());
        setGeometry(b.x() + std::max(0, b.width() - w), b.y(), w, b.height());
    }
}

std::optional<int> UpDownControl::ReadBuddy() const {
    if (!buddy_) return std::nullopt;
    return ReadDialogInteger(buddy_->text().toStdString());
}

void UpDownControl::WriteBuddy() {
    if (!buddy_) return;
    // Last(), not Pos(): the buddy still holds the old text here, and Pos() would take that into
    // account.
    const QString text = QString::number(position_.Last());
    // The buddy shows the number even when it is disabled or read-only.
    if (auto* edit = dynamic_cast<EditControl*>(buddy_)) {
        edit->SetText(text);
    } else {
        buddy_->setText(text);
    }
}

void UpDownControl::SetPos(int pos) {
    position_.Set(pos);
    WriteBuddy();
}

int UpDownControl::Pos() const {
    return position_.Current(ReadBuddy());
}

void UpDownControl::Step(int towardsTop) {
    SetPos(position_.StepFrom(ReadBuddy(), towardsTop));
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress && arrowKeys_ && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Returning true keeps the key from the edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::keyPressEvent(QKeyEvent* event) {
    if (arrowKeys_ && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void UpDownControl::resizeEvent(QResizeEvent* event) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: height 21 splits into 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
    QWidget::resizeEvent(event);
}

}  // namespace quillon::ui
