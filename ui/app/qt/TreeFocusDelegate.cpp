// SPDX-License-Identifier: MIT
#include "ui/app/qt/TreeFocusDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPen>

namespace quillon::ui {

TreeFocusDelegate::TreeFocusDelegate(QAbstractItemView& view) : QStyledItemDelegate(&view), view_(view) {}

void TreeFocusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    const bool focused = view_.hasFocus();
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    // Mid and Text contrast in the light, dark and high-contrast palettes alike.
    if (selected && !focused) {
        opt.palette.setColor(QPalette::Highlight, opt.palette.color(QPalette::Mid));
        opt.palette.setColor(QPalette::HighlightedText, opt.palette.color(QPalette::Text));
    }
    QStyledItemDelegate::paint(painter, opt, index);
    if (!focused || index != view_.currentIndex()) return;
    painter->save();
    QPen pen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

}  // namespace quillon::ui
