// SPDX-License-Identifier: MIT
#include "ui/app/DeviceTree.h"

#include "device/BridgeDevice.h"
#include "device/CQuillonDoc.h"
#include "device/ScanProgress.h"

namespace quillon::ui {

// These numbers are positions in kPictures, in the order ImageIndices declares its fields;
// reordering either one means changing the other.
void DeviceTree::SetPicturesInListOrder() {
    indices_ = ImageIndices{0, 1, 2, 3, 4, 5};
}

// Before SetPicturesInListOrder has run, each result is -1. Types without a case of their own,
// such as 0x03, get the unknown picture.
int DeviceTree::ImageForDeviceType(std::uint8_t deviceType) const {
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

DeviceTree::Item DeviceTree::SystemItem() const {
    return {kSystemText, indices_.System, MakeItemData(ItemKindSystem)};
}

std::optional<DeviceTree::Item> DeviceTree::BridgeItem(const CQuillonDoc& doc, std::uint8_t index) const {
    const BridgeDevice* device = doc.GetDevice(index);
    if (!device) return std::nullopt;
    // The label is the identification text as the bridge stores it, padding spaces included.
    return Item{device->DescriptionText(), ImageForDeviceType(device->DeviceType),
                MakeItemData(ItemKindBridge, index)};
}

std::vector<DeviceTree::Item> DeviceTree::ChildItems(const CQuillonDoc& doc) const {
    std::vector<Item> items;
    // Empty slots are skipped but indices are not renumbered: bridges in slots 1 and 4 give two
    // items whose data ends in 1 and 4.
    for (unsigned index = 0; index < CQuillonDoc::kMaxDevices; ++index) {
        if (std::optional<Item> item = BridgeItem(doc, static_cast<std::uint8_t>(index)))
            items.push_back(*item);
    }
    // The list is thus never empty, and the root has at least one child to select.
    if (items.empty()) items.push_back({kNoDeviceText, indices_.NoDevice, MakeItemData(ItemKindNoDevice)});
    return items;
}

std::vector<DeviceTree::Item> DeviceTree::ChildItems(const ScanProgress& progress) const {
    std::vector<Item> items;
    for (std::size_t i = 0; i < progress.bridges.size() && i < CQuillonDoc::kMaxDevices; ++i) {
        const ScanProgress::Found& found = progress.bridges[i];
        items.push_back({found.description, ImageForDeviceType(found.deviceType),
                         MakeItemData(ItemKindBridge, static_cast<std::uint8_t>(i))});
    }
    return items;
}

// Data 0x03000004 gives kind 3 and index 4. Any other kind resets the index to 0, so no earlier
// bridge's index lingers.
void DeviceTree::SelectData(std::uint32_t data) {
    selectedKind_ = static_cast<std::uint8_t>(data >> 24);
    selectedIndex_ = selectedKind_ == ItemKindBridge ? static_cast<std::uint8_t>(data & 0xFF) : 0;
}

}  // namespace quillon::ui
