#pragma once

#include <QIcon>
#include <QMetaObject>
#include <QString>
#include <cstdint>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace quillon::ui {

class CQuillonView;

// The device tree of the main form: a "System" root with one item per bridge, or a placeholder when
// there is none. Every item carries its kind in bits 24-31 of its item data and, for a bridge, the
// device index in bits 0-7. It binds to the form's tree control and reaches the document through
// its parent window, the view.
class CScsiTreeCtrl {
  public:
    static constexpr std::uint8_t ItemKindSystem = 0x01;
    static constexpr std::uint8_t ItemKindBridge = 0x03;
    static constexpr std::uint8_t ItemKindNoDevice = 0xDD;
    static constexpr int kImageSize = 16;
    static constexpr const char* kSystemText = "System";
    static constexpr const char* kNoDeviceText = "No Device Found ...";

    // Where each picture sits in the image list; -1 until the list is built.
    struct ImageIndices {
        int System = -1;
        int Drive = -1;
        int Disc = -1;
        int Tape = -1;
        int Unknown = -1;
        int NoDevice = -1;
    };

    CScsiTreeCtrl() = default;
    ~CScsiTreeCtrl();
    CScsiTreeCtrl(const CScsiTreeCtrl&) = delete;
    CScsiTreeCtrl& operator=(const CScsiTreeCtrl&) = delete;

    // Takes over the form's tree control: no scrolling, 16-pixel pictures, selection changes
    // handled here.
    void Attach(QTreeWidget& tree, CQuillonView& view);

    void BuildImageList();
    void FillTree();
    QTreeWidgetItem* InsertBridgeItem(QTreeWidgetItem* parent, std::uint8_t index);
    // The tree's selection-changed notification; `item` is the newly selected one, or none.
    void OnSelChanged(QTreeWidgetItem* item);

    void DeleteAllItems();
    // Selects the first child of the root (the first bridge, or the placeholder).
    void SelectFirstChild();

    std::uint8_t SelectedKind() const { return selectedKind_; }
    std::uint8_t SelectedIndex() const { return selectedIndex_; }

    QTreeWidget* Widget() const { return tree_; }
    QTreeWidgetItem* RootItem() const;
    static std::uint32_t ItemData(const QTreeWidgetItem& item);
    // The image-list index of an item's picture; -1 for none.
    static int ImageOf(const QTreeWidgetItem& item);
    const std::vector<QIcon>& Images() const { return images_; }
    const ImageIndices& Indices() const { return indices_; }
    // The picture for a bridge of this SCSI device type.
    int ImageForDeviceType(std::uint8_t deviceType) const;

  private:
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, const QString& text, int image, std::uint32_t data);
    int AddImage(const char* resource);

    QTreeWidget* tree_ = nullptr;
    CQuillonView* view_ = nullptr;
    std::vector<QIcon> images_;
    ImageIndices indices_;
    std::uint8_t selectedKind_ = 0;
    std::uint8_t selectedIndex_ = 0;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace quillon::ui
