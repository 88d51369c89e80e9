/*
 * Fills a tree widget with a root and the document's bridges or a placeholder, and turns the
 * current item back into a kind and an index. Attach comes first, since FillTree does nothing
 * without a tree and reads the document through the view. BuildImageList comes before FillTree,
 * because an item takes its icon when it is inserted. Selection runs the other way: the widget's
 * signal reaches OnSelChanged, which unpacks the item data, stores the pair and has the view
 * update its buttons.
 */
#include "ui/app/CScsiTreeCtrl.h"

#include <QScrollBar>
#include <QTreeWidget>

#include "device/BridgeDevice.h"
#include "device/CQuillonDoc.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/SvgPictures.h"

namespace quillon::ui {

namespace {

constexpr int kItemDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// Kind 0x03 with index 5 packs to 0x03000005. The cast comes before the shift because a plain byte
// would promote to signed int, where 0xDD shifted by 24 does not fit.
constexpr std::uint32_t MakeItemData(std::uint8_t kind, std::uint8_t index = 0) {
    return (static_cast<std::uint32_t>(kind) << 24) | index;
}

// A scroll bar that is never shown still moves when the current item is brought into view; hold
// it at the start.
void PinAtStart(QScrollBar* bar, std::vector<QMetaObject::Connection>& connections) {
    // Setting the value emits valueChanged again; the nested call finds the bar at its minimum and
    // stops there.
    connections.push_back(QObject::connect(bar, &QScrollBar::valueChanged, bar, [bar](int value) {
        if (value != bar->minimum()) bar->setValue(bar->minimum());
    }));
}

}  // namespace

// The selection lambda captures this object but has the tree as its context, so Qt would not end
// that connection when this object goes.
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
    // Bringing the current item into view is done by OnSelChanged instead.
    tree.setAutoScroll(false);
    tree.setIconSize(QSize(kImageSize, kImageSize));
    // Sixteen bridges do not fit the form's tree: it scrolls up and down, never sideways.
    tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PinAtStart(tree.horizontalScrollBar(), connections_);
    connections_.push_back(
        QObject::connect(&tree, &QTreeWidget::currentItemChanged, &tree,
                         [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelChanged(current); }));
}

int CScsiTreeCtrl::AddImage(const char* resource) {
    images_.push_back(SvgIcon(QString::fromLatin1(resource), kImageSize));
    return static_cast<int>(images_.size()) - 1;
}

// Clearing first makes the indices start at 0 again, so a second call gives the same numbers as
// the first.
void CScsiTreeCtrl::BuildImageList() {
    images_.clear();
    indices_.System = AddImage(":/icons/system.svg");
    indices_.Drive = AddImage(":/icons/drive.svg");
    indices_.Disc = AddImage(":/icons/disc.svg");
    indices_.Tape = AddImage(":/icons/tape.svg");
    indices_.Unknown = AddImage(":/icons/unknown.svg");
    indices_.NoDevice = AddImage(":/icons/nodevice.svg");
}

int CScsiTreeCtrl::ImageForDeviceType(std::uint8_t deviceType) const {
    switch (deviceType) {
        case 0x00:  // direct access
        case 0x07:  // optical memory
        case 0x0E:  // simplified direct access
            return indices_.Drive;
        case 0x04:  // write-once
        case 0x05:  // CD/DVD
            return indices_.Disc;
        case 0x01:  // sequential access
            return indices_.Tape;
        default:
            return indices_.Unknown;
    }
}

// The new item goes last under its parent, which owns it from then on; a null parent makes it a
// top-level item of the tree.
QTreeWidgetItem* CScsiTreeCtrl::InsertItem(QTreeWidgetItem* parent, const QString& text, int image,
                                           std::uint32_t data) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, text);
    item->setData(0, kItemDataRole, QVariant::fromValue(data));
    item->setData(0, kImageRole, image);
    // An index of -1, as before BuildImageList, leaves the item without an icon, though ImageOf
    // still reports the number stored.
    if (image >= 0 && image < static_cast<int>(images_.size())) item->setIcon(0, images_[image]);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Appends a root without clearing, and RootItem reads only the first top-level item, so a refill
// needs DeleteAllItems before it.
void CScsiTreeCtrl::FillTree() {
    if (!tree_) return;
    tree_->setUpdatesEnabled(false);
    QTreeWidgetItem* root =
        InsertItem(nullptr, QString::fromLatin1(kSystemText), indices_.System, MakeItemData(ItemKindSystem));
    const CQuillonDoc& doc = view_->GetDocument();
    bool any = false;
    // Slots may have gaps, and the item data keeps the slot, not the row: bridges in slots 0 and 3
    // become rows 0 and 1 with data 0x03000000 and 0x03000003.
    for (unsigned index = 0; index < CQuillonDoc::kMaxDevices; ++index) {
        if (doc.GetDevice(static_cast<std::uint8_t>(index))) {
            InsertBridgeItem(root, static_cast<std::uint8_t>(index));
            any = true;
        }
    }
    if (!any) {
        InsertItem(root, QString::fromLatin1(kNoDeviceText), indices_.NoDevice,
                   MakeItemData(ItemKindNoDevice));
    }
    root->setExpanded(true);
    tree_->setUpdatesEnabled(true);
}

QTreeWidgetItem* CScsiTreeCtrl::InsertBridgeItem(QTreeWidgetItem* parent, std::uint8_t index) {
    const BridgeDevice* device = view_->GetDocument().GetDevice(index);
    if (!device) return nullptr;
    // The label is the identification text as the bridge stores it, padding spaces included; its
    // bytes are the bridge's, one character each.
    return InsertItem(parent, QString::fromLatin1(device->DescriptionText()),
                      ImageForDeviceType(device->DeviceType), MakeItemData(ItemKindBridge, index));
}

void CScsiTreeCtrl::OnSelChanged(QTreeWidgetItem* item) {
    // No item gives data 0, hence kind 0, which matches none of the ItemKind values.
    const std::uint32_t data = item ? ItemData(*item) : 0;
    selectedKind_ = static_cast<std::uint8_t>(data >> 24);
    // Index 0 is also the value for anything but a bridge, so it means something only when the
    // kind is ItemKindBridge.
    selectedIndex_ = selectedKind_ == ItemKindBridge ? static_cast<std::uint8_t>(data & 0xFF) : 0;
    // The selected bridge is always in sight, whatever the keyboard or a rescan selected.
    if (item && tree_) tree_->scrollToItem(item);
    if (view_) view_->UpdateButtons();
}

// The widget deletes its items here, so item pointers obtained earlier are no longer valid.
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
    // An item without the role would convert to 0, which is a real picture's index, so validity is
    // checked first.
    return v.isValid() ? v.toInt() : -1;
}

}  // namespace quillon::ui
