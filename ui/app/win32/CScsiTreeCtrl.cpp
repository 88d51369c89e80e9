// SPDX-License-Identifier: MIT
#include "ui/app/win32/CScsiTreeCtrl.h"

// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "ui/app/CQuillonView.h"
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {

// Shows the document's bridges in a tree view as children of one root item, and passes selection
// changes to the base class and the view. Attach has to come first, as it supplies the control and
// the view that the other methods use. Each item carries a number in its lParam, which
// OnSelChanged reads back through ItemData to tell what was selected. The image list belongs to
// this object and the control to the form, so the destructor detaches the list, if the control
// still exists, before destroying it.
CScsiTreeCtrl::~CScsiTreeCtrl() {
    if (tree_ && IsWindow(tree_)) TreeView_SetImageList(tree_, nullptr, TVSIL_NORMAL);
    if (images_) ImageList_Destroy(images_);
}

void CScsiTreeCtrl::Attach(HWND__* tree, CQuillonView& view) {
    tree_ = tree;
    view_ = &view;
    // Sixteen bridges do not fit the form's tree: it scrolls up and down, never sideways.
    SetWindowLongW(tree, GWL_STYLE, GetWindowLongW(tree, GWL_STYLE) | TVS_NOHSCROLL);
}

// Scales from 96 dpi, so 16 pixels become 24 at 144 dpi. BuildImageList keeps this size when a
// list already exists; it measures the screen itself only for the first one.
void CScsiTreeCtrl::OnDpiChanged(unsigned dpi) {
    imageSize_ = MulDiv(kImageSize, static_cast<int>(dpi), 96);
    BuildImageList();
    if (tree_) InvalidateRect(tree_, nullptr, TRUE);
}

void CScsiTreeCtrl::BuildImageList() {
    if (!images_) {
        // The first list: the screen's DPI at start-up (later changes come as WM_DPICHANGED).
        HDC screen = GetDC(nullptr);
        // Falls back to 96 dpi, the unscaled size, when there is no screen context or it reports
        // nothing usable.
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        imageSize_ = MulDiv(kImageSize, dpi > 0 ? dpi : 96, 96);
    }
    // The tree lets go of the old list before it goes.
    if (tree_) TreeView_SetImageList(tree_, nullptr, TVSIL_NORMAL);
    if (images_) ImageList_Destroy(images_);
    // The mask keeps the transparent parts of the icons transparent.
    images_ = ImageList_Create(imageSize_, imageSize_, ILC_COLOR32 | ILC_MASK,
                               static_cast<int>(kPictures.size()), 0);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // A picture's place in the list is the index that items store, so kPictureIds must stay in the
    // order of kPictures.
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
        auto icon = static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(kPictureIds[i]), IMAGE_ICON, imageSize_, imageSize_, 0));
        if (!icon) {
            // A program without the pictures shows the tree without them.
            ImageList_RemoveAll(images_);
            // All or nothing: one missing icon leaves an empty list, and ImageCount then gives 0.
            break;
        }
        ImageList_AddIcon(images_, icon);
        // The image list has made its own copy, so the loaded icon can go at once.
        DestroyIcon(icon);
    }
    if (tree_) TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
    SetPicturesInListOrder();
}

int CScsiTreeCtrl::ImageCount() const {
    return images_ ? ImageList_GetImageCount(images_) : 0;
}

// A null parent puts the item at the top level. TVI_LAST keeps siblings in the order of the calls,
// which Children relies on to return them in that order. The tree copies the text during the call,
// so the local string may go afterwards.
CScsiTreeCtrl::Handle CScsiTreeCtrl::InsertItem(Handle parent, const Item& item) {
    // The label's bytes are the bridge's, one character each.
    std::wstring text = WidenLatin1(item.text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = text.data();
    insert.item.iImage = item.image;
    // The selected picture is given as well; otherwise a selected item would switch to picture 0.
    insert.item.iSelectedImage = item.image;
    insert.item.lParam = static_cast<LPARAM>(item.data);
    return reinterpret_cast<Handle>(
        SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Adds to whatever the tree holds, so a refill needs DeleteAllItems first. Drawing is off during
// the inserts to avoid flicker and must be turned on again on every way out.
void CScsiTreeCtrl::FillTree() {
    if (!tree_) return;
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    Handle root = InsertItem(nullptr, SystemItem());
    for (const Item& item : ChildItems(view_->GetDocument())) InsertItem(root, item);
    // Comes after the inserts because an item without children cannot be expanded.
    TreeView_Expand(tree_, root, TVE_EXPAND);
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
}

void CScsiTreeCtrl::FillTreeSoFar(const ScanProgress& progress) {
    if (!tree_) return;
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(tree_);
    Handle root = InsertItem(nullptr, SystemItem());
    for (const Item& item : ChildItems(progress)) InsertItem(root, item);
    TreeView_Expand(tree_, root, TVE_EXPAND);
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
    // Painted now: the UI thread goes back to waiting for the scan.
    UpdateWindow(tree_);
}

// Returns null and inserts nothing when BridgeItem has no item for the index.
CScsiTreeCtrl::Handle CScsiTreeCtrl::InsertBridgeItem(Handle parent, std::uint8_t index) {
    const std::optional<Item> item = BridgeItem(view_->GetDocument(), index);
    return item ? InsertItem(parent, *item) : nullptr;
}

// Reached from the view's TVN_SELCHANGEDW handling. No item counts as data 0. The new data is
// handed to SelectData before the view updates its buttons.
void CScsiTreeCtrl::OnSelChanged(Handle item) {
    SelectData(item ? ItemData(item) : 0);
    // The selected bridge is always in sight, whatever the keyboard or a rescan selected.
    if (item && tree_) TreeView_EnsureVisible(tree_, item);
    if (view_) view_->UpdateButtons();
}

void CScsiTreeCtrl::DeleteAllItems() {
    if (tree_) TreeView_DeleteAllItems(tree_);
}

// Leaves the selection alone when the tree is empty or the root has no children.
void CScsiTreeCtrl::SelectFirstChild() {
    Handle root = RootItem();
    if (Handle first = root ? TreeView_GetChild(tree_, root) : nullptr) Select(first);
}

bool CScsiTreeCtrl::Select(Handle item) {
    // The tree tells the form, which hands the change to OnSelChanged.
    return tree_ && TreeView_SelectItem(tree_, item);
}

CScsiTreeCtrl::Handle CScsiTreeCtrl::RootItem() const {
    return tree_ ? TreeView_GetRoot(tree_) : nullptr;
}

CScsiTreeCtrl::Handle CScsiTreeCtrl::SelectedItem() const {
    return tree_ ? TreeView_GetSelection(tree_) : nullptr;
}

std::vector<CScsiTreeCtrl::Handle> CScsiTreeCtrl::Children(Handle parent) const {
    std::vector<Handle> items;
    for (Handle h = TreeView_GetChild(tree_, parent); h; h = TreeView_GetNextSibling(tree_, h))
        items.push_back(h);
    return items;
}

// A failed read also gives 0, the same value OnSelChanged uses for no selection.
std::uint32_t CScsiTreeCtrl::ItemData(Handle item) const {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    return TreeView_GetItem(tree_, &tv) ? static_cast<std::uint32_t>(tv.lParam) : 0;
}

std::string CScsiTreeCtrl::ItemText(Handle item) const {
    wchar_t text[260] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 260;
    // The wide message is named outright because the TreeView_GetItem macro follows the build's
    // UNICODE setting, while this buffer is wide. At most 259 characters fit beside the
    // terminator.
    return SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) ? NarrowLatin1(text)
                                                                               : std::string();
}

int CScsiTreeCtrl::ImageOf(Handle item) const {
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_HANDLE;
    tv.hItem = item;
    // Failure gives -1, since 0 is a valid picture index.
    return TreeView_GetItem(tree_, &tv) ? tv.iImage : -1;
}

bool CScsiTreeCtrl::IsExpanded(Handle item) const {
    // The second mask keeps other state bits from counting as expanded.
    return tree_ && (TreeView_GetItemState(tree_, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

}  // namespace quillon::ui
