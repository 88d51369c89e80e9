// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "guest/tcmu/EmulatedLun.h"

namespace quillon::guest {

// The command ring of one target_core_user device: the mailbox, the ring of command entries and
// the data area, all in one region shared with the kernel. Knows the layout only; the region is
// mapped by UioDevice (or made by a test).
class TcmuRing {
  public:
    // cdb, and the command's data gathered into one piece; the handler's reply goes back in the entry.
    using Handler = std::function<ScsiReply(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data)>;

    TcmuRing(void* region, std::size_t size) : base_(static_cast<std::uint8_t*>(region)), size_(size) {}

    // True when the kernel has queued entries that are not answered yet.
    bool Pending() const;

    // Answers every queued command in order and moves the tail past it; padding and task
    // management entries are stepped over. Returns the number of commands answered. The caller
    // tells the kernel afterwards (UioDevice::Notify).
    unsigned Process(const Handler& handler);

    // What the kernel announces in the mailbox, for checks.
    std::uint16_t MailboxVersion() const;
    std::uint16_t MailboxFlags() const;

  private:
    bool Inside(std::uint64_t offset, std::uint64_t length) const;

    std::uint8_t* base_;
    std::size_t size_;
};

}  // namespace quillon::guest
