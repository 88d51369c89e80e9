// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillon::test {

// An image of `size` bytes with a valid tag, the given download length (big-endian at 81) and
// version at 120-121; the other bytes are a pattern so misplaced copies show.
inline std::vector<std::uint8_t> MakeImage(std::size_t size, std::uint32_t downloadLength,
                                           std::uint8_t major = 2, std::uint8_t minor = 0x0A) {
    std::vector<std::uint8_t> b(std::max<std::size_t>(size, 122));
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    b[64] = 0x25;
    b[65] = 0xC9;
    b[81] = static_cast<std::uint8_t>(downloadLength >> 24);
    b[82] = static_cast<std::uint8_t>(downloadLength >> 16);
    b[83] = static_cast<std::uint8_t>(downloadLength >> 8);
    b[84] = static_cast<std::uint8_t>(downloadLength);
    b[120] = major;
    b[121] = minor;
    b.resize(size);
    return b;
}

// A whole image: the download length is the file's length.
inline std::vector<std::uint8_t> MakeImage(std::size_t size) {
    return MakeImage(size, static_cast<std::uint32_t>(size));
}

}  // namespace quillon::test
