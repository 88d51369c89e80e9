#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::cli {

// The CLI's words for a block's values, shared by `show` and the change list.

// How an absent mode kind reads: `show` says "no DMA mode", the change list "no DMA".
enum class ModesWording { Show, Changes };

// "PIO 4, no DMA mode, UDMA 6": the highest mode of each kind the mask holds.
std::string ModesText(std::uint32_t mask, ModesWording wording);

// A bridge's text between double quotes, control characters escaped (see Printable).
std::string QuotedPrintable(std::string_view text);

}  // namespace quillon::cli
