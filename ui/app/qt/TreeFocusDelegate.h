// SPDX-License-Identifier: MIT
#pragma once

#include <QPalette>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace quillon::ui {

// Draws the device tree's items with a focus mark every style shows: with the focus, the current
// item has a dotted frame inside the selection colour; without it, the whole selected row turns
// grey, as the Windows tree shows a selection that has no focus. (Some styles draw the focus frame
// only after a key moved the focus, so a tree focused at start-up or after a dialog would show none.)
class TreeFocusDelegate final : public QStyledItemDelegate {
  public:
    explicit TreeFocusDelegate(QAbstractItemView& view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    // The view's focus coming and going recolours its selection.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowFocus(bool focused);

    QAbstractItemView& view_;
    QPalette focusedPalette_;
};

}  // namespace quillon::ui
