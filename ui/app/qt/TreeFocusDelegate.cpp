// SPDX-License-Identifier: MIT
#include "ui/app/qt/TreeFocusDelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPen>

namespace quillon::ui {

// Keeps a view's selection colours and focus mark in step with its keyboard focus. The constructor
// saves the view's palette, starts filtering the view's events and sets the first state; later
// focus events go through eventFilter to ShowFocus, which changes the palette, while paint adds
// the dotted frame. The view is the delegate's parent and deletes it.
TreeFocusDelegate::TreeFocusDelegate(QAbstractItemView& view)
    : QStyledItemDelegate(&view), view_(view), focusedPalette_(view.palette()) {
    view.installEventFilter(this);
    ShowFocus(view.hasFocus());
}

bool TreeFocusDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &view_) {
        if (event->type() == QEvent::FocusIn) ShowFocus(true);
        if (event->type() == QEvent::FocusOut) ShowFocus(false);
        // The view is no item editor: the delegate's own filter would take it for one, eat its
        // Tab and Escape keys, and close an editor that was never opened as the focus leaves.
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void TreeFocusDelegate::ShowFocus(bool focused) {
    // Starting from the saved palette each time brings the original colours back when the focus
    // returns.
    QPalette palette = focusedPalette_;
    if (!focused) {
        // Mid and Text contrast in the light, dark and high-contrast palettes alike.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, focusedPalette_.color(group, QPalette::Mid));
            palette.setColor(group, QPalette::HighlightedText, focusedPalette_.color(group, QPalette::Text));
        }
    }
    view_.setPalette(palette);
}

void TreeFocusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!view_.hasFocus() || index != view_.currentIndex()) return;
    painter->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    QPen pen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 100 x 16 item
    // needs 99 x 15 to keep its frame inside.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

}  // namespace quillon::ui
