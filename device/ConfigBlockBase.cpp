// SPDX-License-Identifier: MIT
#include "device/ConfigBlockBase.h"

#include <algorithm>
#include <cstring>

namespace quillon {

// Copies a block in, cut to 512 bytes; bytes past n keep their earlier values.
void ConfigBlockBase::Assign(const std::uint8_t* source, std::uint32_t n) {
    n = std::min<std::uint32_t>(n, kCapacity);
    ValidLength = n;
    if (n) std::memcpy(Data(), source, n);
}

}  // namespace quillon
