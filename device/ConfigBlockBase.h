// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

// The bytes of one configuration block, as a bridge holds them. The payload fields are reached
// through virtual accessors so that a block layout without them can answer 0; the other fields
// are config/'s business (ConfigBlock).
//
// No virtual destructor: blocks are held by value and never deleted through this base.
class ConfigBlockBase {
  public:
    static constexpr std::size_t kCapacity = 512;

    virtual std::uint8_t GetReadMaxPayload() const { return 0; }
    virtual void SetReadMaxPayload(std::uint8_t) {}
    virtual std::uint8_t GetWriteMaxPayload() const { return 0; }
    virtual void SetWriteMaxPayload(std::uint8_t) {}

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
