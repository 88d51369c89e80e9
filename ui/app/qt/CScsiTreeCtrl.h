// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QMetaObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "ui/app/DeviceTree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace quillon::ui {

class CQuillonView;

// The device tree of the main form (see DeviceTree) in a Qt tree widget. It binds to the form's tree
// control and reaches the document through its parent window, the view.
class CScsiTreeCtrl : public DeviceTree {
  public:
    CScsiTreeCtrl() = default;
    ~CScsiTreeCtrl();
    CScsiTreeCtrl(const CScsiTreeCtrl&) = delete;
    CScsiTreeCtrl& operator=(const CScsiTreeCtrl&) = delete;

    // Takes over the form's tree control: no scrolling, 16-pixel pictures, selection changes
    // handled here.
    void Attach(QTreeWidget& tree, CQuillonView& view);

    void BuildImageList();
    void FillTree();
    // While a scan runs: the root and the bridges found so far (nothing selected); the list at the
    // end comes from FillTree.
    void FillTreeSoFar(const ScanProgress& progress);
    QTreeWidgetItem* InsertBridgeItem(QTreeWidgetItem* parent, std::uint8_t index);
    // The tree's selection-changed notification; `item` is the newly selected one, or none.
    void OnSelChanged(QTreeWidgetItem* item);

    void DeleteAllItems();
    // Selects the first child of the root (the first bridge, or the placeholder).
    void SelectFirstChild();

    QTreeWidget* Widget() const { return tree_; }
    QTreeWidgetItem* RootItem() const;
    static std::uint32_t ItemData(const QTreeWidgetItem& item);
    // The image-list index of an item's picture; -1 for none.
    static int ImageOf(const QTreeWidgetItem& item);
    const std::vector<QIcon>& Images() const { return images_; }

  private:
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, const QString& text, int image, std::uint32_t data);
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, const Item& item);

    QTreeWidget* tree_ = nullptr;
    CQuillonView* view_ = nullptr;
    std::vector<QIcon> images_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace quillon::ui
