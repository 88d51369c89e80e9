// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

// A configuration block's checksum: the sum of every byte before the last, modulo 256. The last
// byte holds it. 0 for an empty block.
std::uint8_t BlockChecksum(const std::uint8_t* bytes, std::size_t length);

// True when the block's last byte is not the checksum of the bytes before it.
bool StoredChecksumDiffers(const std::uint8_t* block, std::size_t length);

}  // namespace quillon
