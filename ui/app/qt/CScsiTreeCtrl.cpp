// SPDX-License-Identifier: MIT
#include "ui/app/qt/CScsiTreeCtrl.h"

#include <QScrollBar>
#include <QTreeWidget>

#include "device/CQuillonDoc.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/qt/SvgPictures.h"
#include "ui/app/qt/TreeFocusDelegate.h"

namespace quillon::ui {

namespace {

constexpr int kItemDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// A scroll bar that is never shown still moves when the current item is brought into view; hold
// it at the start.
void PinAtStart(QScrollBar* bar, std::vector<QMetaObject::Connection>& connections) {
    connections.push_back(QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar](int value) {
        if (value != bar->minimum()) bar->setValue(bar->minimum());
    }));
}

}  // namespace

CScsiTreeCtrl::~CScsiTreeCtrl() {
    // The tree widget outlives this object (the view's children go last) and may still signal.
    for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

void CScsiTreeCtrl::Attach(QTreeWidget& tree, CQuillonView& view) {
    tree_ = &tree;
    view_ = &view;
    tree.setSelectionMode(QAbstractItemView::SingleSelection);
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.setRootIsDecorated(false);
    tree.setItemsExpandable(true);
    tree.setAutoScroll(false);
    tree.setIconSize(QSize(kImageSize, kImageSize));
    // The focus shows on the current item, and leaving the tree greys its selection.
    tree.setItemDelegate(new TreeFocusDelegate(tree));
    // Sixteen bridges do not fit the form's tree: it scrolls up and down, never sideways.
    tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PinAtStart(tree.horizontalScrollBar(), connections_);
    connections_.push_back(
        QObject::connect(&tree, &QTreeWidget::currentItemChanged, &tree,
                         [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelChanged(current); }));
}

void CScsiTreeCtrl::BuildImageList() {
    images_.clear();
    for (const char* name : kPictures) {
        images_.push_back(SvgIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)), kImageSize));
    }
    SetPicturesInListOrder();
}

QTreeWidgetItem* CScsiTreeCtrl::InsertItem(QTreeWidgetItem* parent, const QString& text, int image,
                                           std::uint32_t data) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, text);
    item->setData(0, kItemDataRole, QVariant::fromValue(data));
    item->setData(0, kImageRole, image);
    if (image >= 0 && image < static_cast<int>(images_.size())) item->setIcon(0, images_[image]);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTreeWidgetItem* CScsiTreeCtrl::InsertItem(QTreeWidgetItem* parent, const Item& item) {
    // The label's bytes are the bridge's, one character each. A label wider than the tree is cut
    // there (the tree never scrolls sideways); its tool tip shows it whole, as the Windows tree
    // does by itself.
    QTreeWidgetItem* inserted = InsertItem(parent, QString::fromLatin1(item.text), item.image, item.data);
    if (parent) inserted->setToolTip(0, inserted->text(0));
    return inserted;
}

void CScsiTreeCtrl::FillTree() {
    if (!tree_) return;
    tree_->setUpdatesEnabled(false);
    QTreeWidgetItem* root = InsertItem(nullptr, SystemItem());
    for (const Item& item : ChildItems(view_->GetDocument())) InsertItem(root, item);
    root->setExpanded(true);
    tree_->setUpdatesEnabled(true);
}

void CScsiTreeCtrl::FillTreeSoFar(const ScanProgress& progress) {
    if (!tree_) return;
    tree_->setUpdatesEnabled(false);
    tree_->clear();
    QTreeWidgetItem* root = InsertItem(nullptr, SystemItem());
    for (const Item& item : ChildItems(progress)) InsertItem(root, item);
    root->setExpanded(true);
    tree_->setUpdatesEnabled(true);
}

QTreeWidgetItem* CScsiTreeCtrl::InsertBridgeItem(QTreeWidgetItem* parent, std::uint8_t index) {
    const std::optional<Item> item = BridgeItem(view_->GetDocument(), index);
    return item ? InsertItem(parent, *item) : nullptr;
}

void CScsiTreeCtrl::OnSelChanged(QTreeWidgetItem* item) {
    SelectData(item ? ItemData(*item) : 0);
    // The selected bridge is always in sight, whatever the keyboard or a rescan selected.
    if (item && tree_) tree_->scrollToItem(item);
    if (view_) view_->UpdateButtons();
}

void CScsiTreeCtrl::DeleteAllItems() {
    if (tree_) tree_->clear();
}

void CScsiTreeCtrl::SelectFirstChild() {
    QTreeWidgetItem* root = RootItem();
    if (root && root->childCount() > 0) tree_->setCurrentItem(root->child(0));
}

QTreeWidgetItem* CScsiTreeCtrl::RootItem() const {
    return tree_ && tree_->topLevelItemCount() > 0 ? tree_->topLevelItem(0) : nullptr;
}

std::uint32_t CScsiTreeCtrl::ItemData(const QTreeWidgetItem& item) {
    return item.data(0, kItemDataRole).value<std::uint32_t>();
}

int CScsiTreeCtrl::ImageOf(const QTreeWidgetItem& item) {
    const QVariant v = item.data(0, kImageRole);
    return v.isValid() ? v.toInt() : -1;
}

}  // namespace quillon::ui
