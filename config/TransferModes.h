// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

// The highest transfer modes of one drive; a mode that is absent has no bit in the mask.
struct TransferModes {
    std::optional<int> PIO;   // 0-4
    std::optional<int> DMA;   // multiword DMA, 0-2
    std::optional<int> UDMA;  // Ultra DMA, 0-6

    static constexpr int kMaxPIO = 4;
    static constexpr int kMaxDMA = 2;
    static constexpr int kMaxUDMA = 6;

    friend bool operator==(const TransferModes&, const TransferModes&) = default;
};

// The three kinds of mode: their names ("PIO"), highest mode, and what a configuration file without
// the kind's key reads as.
struct ModeKind {
    const char* name;
    int maxMode;
    const char* fileDefault;
    std::optional<int> TransferModes::*member;
};
inline constexpr ModeKind kModeKinds[] = {
    {"PIO", TransferModes::kMaxPIO, "2", &TransferModes::PIO},
    {"DMA", TransferModes::kMaxDMA, "2", &TransferModes::DMA},
    {"UDMA", TransferModes::kMaxUDMA, "4", &TransferModes::UDMA},
};

// Mask bits: PIO modes 0-4 in bits 0-4, DMA 0-2 in bits 5-7, UDMA 0-6 in bits 8-14; each mode
// is taken from the highest set bit of its group.
TransferModes DecodeTransferModes(std::uint32_t mask);

// Cumulative bits: mode n sets every bit of its group from the first up to n. Absent or
// out-of-range modes add nothing; bits 15-31 come back clear.
std::uint32_t EncodeTransferModes(const TransferModes& modes);

// How an absent mode kind reads: `show` says "no DMA mode", the change list "no DMA".
enum class ModesWording { Show, Changes };

// "PIO 4, no DMA mode, UDMA 6": the highest mode of each kind the mask holds.
std::string ModesText(std::uint32_t mask, ModesWording wording);

}  // namespace quillon
