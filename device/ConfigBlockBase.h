// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

// The bytes of one configuration block, as a bridge holds them: what device/ reads, compares and
// writes. What the bytes mean is config/'s business (ConfigBlock), so nothing here names a field.
class ConfigBlockBase {
  public:
    static constexpr std::size_t kCapacity = 512;

    // Sets ValidLength to n (at most 512) and copies n bytes to the start of Data().
    void Assign(const std::uint8_t* source, std::uint32_t n);

    // Number of meaningful bytes in Data(): the chip's configuration size.
    std::uint32_t ValidLength = 0;

    std::uint8_t* Data() { return data_; }
    const std::uint8_t* Data() const { return data_; }

  private:
    std::uint8_t data_[kCapacity] = {};
};

}  // namespace quillon
