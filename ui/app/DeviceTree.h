// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {
class CQuillonDoc;
struct ScanProgress;
}  // namespace quillon

namespace quillon::ui {

// What the device tree of the main form shows, whichever toolkit draws it: a "System" root with one
// item per bridge, or a placeholder when there is none. Every item carries its kind in bits 24-31 of
// its item data and, for a bridge, the device index in bits 0-7. Each toolkit's CScsiTreeCtrl puts
// these items into its own tree control.
class DeviceTree {
  public:
    static constexpr std::uint8_t ItemKindSystem = 0x01;
    static constexpr std::uint8_t ItemKindBridge = 0x03;
    static constexpr std::uint8_t ItemKindNoDevice = 0xDD;
    static constexpr int kImageSize = 16;
    static constexpr const char* kSystemText = "System";
    static constexpr const char* kNoDeviceText = "No Device Found ...";
    // The pictures of the image list, in list order, by the names of their SVG drawings.
    static constexpr std::array<const char*, 6> kPictures{"system", "drive",   "disc",
                                                          "tape",   "unknown", "nodevice"};

    // Where each picture sits in the image list; -1 until the list is built.
    struct ImageIndices {
        int System = -1;
        int Drive = -1;
        int Disc = -1;
        int Tape = -1;
        int Unknown = -1;
        int NoDevice = -1;
    };

    // One item: its label (the bridge's bytes, one character each), picture and item data.
    struct Item {
        std::string text;
        int image = -1;
        std::uint32_t data = 0;
    };

    static constexpr std::uint32_t MakeItemData(std::uint8_t kind, std::uint8_t index = 0) {
        return (static_cast<std::uint32_t>(kind) << 24) | index;
    }

    std::uint8_t SelectedKind() const { return selectedKind_; }
    std::uint8_t SelectedIndex() const { return selectedIndex_; }
    const ImageIndices& Indices() const { return indices_; }
    // The picture for a bridge of this SCSI device type.
    int ImageForDeviceType(std::uint8_t deviceType) const;

  protected:
    DeviceTree() = default;
    ~DeviceTree() = default;

    // The image list now holds kPictures in order.
    void SetPicturesInListOrder();
    Item SystemItem() const;
    // The root's children for this document: one per bridge in index order, else the placeholder.
    std::vector<Item> ChildItems(const CQuillonDoc& doc) const;
    // The root's children while a scan runs: the bridges found so far, in scan order, at the
    // indexes they take in the list unless an earlier path still waited for is one of them; no
    // placeholder (nothing is known to be missing yet).
    std::vector<Item> ChildItems(const ScanProgress& progress) const;
    // The item of the bridge at `index`; none when there is no bridge there.
    std::optional<Item> BridgeItem(const CQuillonDoc& doc, std::uint8_t index) const;
    // Takes the selection from the newly selected item's data; 0 when nothing is selected.
    void SelectData(std::uint32_t data);

  private:
    ImageIndices indices_;
    std::uint8_t selectedKind_ = 0;
    std::uint8_t selectedIndex_ = 0;
};

}  // namespace quillon::ui
