// SPDX-License-Identifier: MIT
#include "config/TransferModes.h"

namespace quillon {
namespace {

// Converts between a drive's mode mask and its highest mode of each kind; gaps are not kept, so
// 10h decodes to PIO 4 and encodes as 1Fh.
constexpr int kPioFirstBit = 0;
constexpr int kDmaFirstBit = 5;
constexpr int kUdmaFirstBit = 8;

std::optional<int> HighestMode(std::uint32_t mask, int firstBit, int maxMode) {
    for (int mode = maxMode; mode >= 0; --mode) {
        if (mask & (1u << (firstBit + mode))) return mode;
    }
    return std::nullopt;
}

std::uint32_t GroupBits(const std::optional<int>& mode, int firstBit, int maxMode) {
    if (!mode || *mode < 0 || *mode > maxMode) return 0;
    // Shifting 2 rather than 1 makes the run include the mode's own bit: DMA mode 2 gives 8 - 1 =
    // 7, moved up five bits to E0h.
    return ((2u << *mode) - 1u) << firstBit;
}

}  // namespace

TransferModes DecodeTransferModes(std::uint32_t mask) {
    return {HighestMode(mask, kPioFirstBit, TransferModes::kMaxPIO),
            HighestMode(mask, kDmaFirstBit, TransferModes::kMaxDMA),
            HighestMode(mask, kUdmaFirstBit, TransferModes::kMaxUDMA)};
}

std::uint32_t EncodeTransferModes(const TransferModes& modes) {
    return GroupBits(modes.PIO, kPioFirstBit, TransferModes::kMaxPIO) |
           GroupBits(modes.DMA, kDmaFirstBit, TransferModes::kMaxDMA) |
           GroupBits(modes.UDMA, kUdmaFirstBit, TransferModes::kMaxUDMA);
}

std::string ModesText(std::uint32_t mask, ModesWording wording) {
    const TransferModes modes = DecodeTransferModes(mask);
    std::string text;
    for (const ModeKind& kind : kModeKinds) {
        if (!text.empty()) text += ", ";
        const std::optional<int>& mode = modes.*kind.member;
        if (mode) {
            text += std::string(kind.name) + " " + std::to_string(*mode);
        } else {
            text += std::string("no ") + kind.name + (wording == ModesWording::Show ? " mode" : "");
        }
    }
    return text;
}

}  // namespace quillon
