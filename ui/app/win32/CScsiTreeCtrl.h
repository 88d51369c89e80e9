// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/app/DeviceTree.h"

struct HWND__;
struct _TREEITEM;
struct _IMAGELIST;

namespace quillon::ui {

class CQuillonView;

// The device tree of the main form (see DeviceTree) in a Windows tree view, with the pictures from
// the program's icon resources. It binds to the form's tree control and reaches the document
// through the view.
class CScsiTreeCtrl : public DeviceTree {
  public:
    using Handle = _TREEITEM*;
    // The icon resources of the tree's pictures, in kPictures order: System, a disk-like bridge, a
    // CD/DVD, a tape, any other device, the placeholder.
    static constexpr std::array<int, kPictures.size()> kPictureIds{130, 133, 132, 134, 136, 135};

    CScsiTreeCtrl() = default;
    ~CScsiTreeCtrl();
    CScsiTreeCtrl(const CScsiTreeCtrl&) = delete;
    CScsiTreeCtrl& operator=(const CScsiTreeCtrl&) = delete;

    // Takes over the form's tree control: it scrolls up and down, never sideways; pictures of 16
    // pixels at 96 dpi, scaled to the screen's DPI.
    void Attach(HWND__* tree, CQuillonView& view);

    void BuildImageList();
    // The window moved to a screen of another DPI (WM_DPICHANGED): pictures drawn anew at its size.
    void OnDpiChanged(unsigned dpi);
    void FillTree();
    // While a scan runs: the root and the bridges found so far (nothing selected); the list at the
    // end comes from FillTree.
    void FillTreeSoFar(const ScanProgress& progress);
    Handle InsertBridgeItem(Handle parent, std::uint8_t index);
    // The tree's selection-changed notification; `item` is the newly selected one, or none.
    void OnSelChanged(Handle item);

    void DeleteAllItems();
    // Selects the first child of the root (the first bridge, or the placeholder).
    void SelectFirstChild();
    // Selects an item as a click would; false when it cannot be selected.
    bool Select(Handle item);

    HWND__* Widget() const { return tree_; }
    Handle RootItem() const;
    Handle SelectedItem() const;
    std::vector<Handle> Children(Handle parent) const;
    std::uint32_t ItemData(Handle item) const;
    std::string ItemText(Handle item) const;
    // The image-list index of an item's picture.
    int ImageOf(Handle item) const;
    bool IsExpanded(Handle item) const;
    // How many pictures the image list holds (0 when the program carries none).
    int ImageCount() const;
    // The pictures' width and height in pixels.
    int ImageSize() const { return imageSize_; }

  private:
    Handle InsertItem(Handle parent, const Item& item);

    HWND__* tree_ = nullptr;
    CQuillonView* view_ = nullptr;
    _IMAGELIST* images_ = nullptr;
    int imageSize_ = kImageSize;
};

}  // namespace quillon::ui
