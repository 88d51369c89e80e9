// SPDX-License-Identifier: MIT
#include "common/BlockChecksum.h"

namespace quillon {

// Sums a block and compares the total with its last byte.
std::uint8_t BlockChecksum(const std::uint8_t* bytes, std::size_t length) {
    unsigned sum = 0;
    // `length - 1` would wrap for an empty block.
    for (std::size_t i = 0; i + 1 < length; ++i) sum += bytes[i];
    return static_cast<std::uint8_t>(sum);
}

bool StoredChecksumDiffers(const std::uint8_t* block, std::size_t length) {
    // Length is tested first, as an empty block has no last byte.
    return length > 0 && BlockChecksum(block, length) != block[length - 1];
}

}  // namespace quillon
