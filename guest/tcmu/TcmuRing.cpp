// SPDX-License-Identifier: MIT
#include "guest/tcmu/TcmuRing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "guest/tcmu/TcmuAbi.h"

namespace quillon::guest {
namespace {

// The mailbox is packed; its words are read and written through their offsets so that the
// kernel's updates are seen (acquire) and ours are published after the replies (release).
constexpr std::size_t kHeadOffset = offsetof(TcmuMailbox, cmd_head);
// The 64-byte alignment puts this at byte 64, while cmd_head sits at byte 12; both are
// word-aligned, as the atomic access needs.
constexpr std::size_t kTailOffset = offsetof(TcmuMailbox, cmd_tail);

std::uint32_t LoadWord(const std::uint8_t* base, std::size_t offset) {
    return __atomic_load_n(reinterpret_cast<const std::uint32_t*>(base + offset), __ATOMIC_ACQUIRE);
}

void StoreWord(std::uint8_t* base, std::size_t offset, std::uint32_t value) {
    __atomic_store_n(reinterpret_cast<std::uint32_t*>(base + offset), value, __ATOMIC_RELEASE);
}

// Copies instead of casting, so a field may lie at any alignment in the shared bytes.
template <typename T>
T Read(const std::uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

struct Piece {
    std::uint64_t offset;
    std::uint64_t length;
};

}  // namespace

std::uint16_t TcmuRing::MailboxVersion() const {
    return Read<std::uint16_t>(base_ + offsetof(TcmuMailbox, version));
}
std::uint16_t TcmuRing::MailboxFlags() const {
    return Read<std::uint16_t>(base_ + offsetof(TcmuMailbox, flags));
}

// Subtracts rather than adds, so huge values cannot wrap: with size 4096 and offset 4000, only
// lengths up to 96 pass, whereas offset plus length could overflow to a small number.
bool TcmuRing::Inside(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
}

bool TcmuRing::Pending() const {
    if (size_ < sizeof(TcmuMailbox)) return false;
    return LoadWord(base_, kHeadOffset) != LoadWord(base_, kTailOffset);
}

// Takes entries from tail to head, running the handler synchronously and writing each reply over
// its request. The count leaves out padding, task management and unknown entries, so zero does not
// mean that the tail stood still.
unsigned TcmuRing::Process(const Handler& handler) {
    if (size_ < sizeof(TcmuMailbox)) return 0;
    const std::uint32_t ringOffset = Read<std::uint32_t>(base_ + offsetof(TcmuMailbox, cmdr_off));
    const std::uint32_t ringSize = Read<std::uint32_t>(base_ + offsetof(TcmuMailbox, cmdr_size));
    // A zero size would also be the divisor when the tail wraps below.
    if (ringSize == 0 || !Inside(ringOffset, ringSize)) return 0;
    const bool canReportLength = (MailboxFlags() & kTcmuMailboxFlagCapReadLen) != 0;

    unsigned answered = 0;
    std::uint32_t tail = LoadWord(base_, kTailOffset);
    // The head is read again each round, so commands queued while the handler runs are answered in
    // this same call.
    while (tail != LoadWord(base_, kHeadOffset)) {
        // Stopping here leaves the tail in place, so the entry remains pending.
        if (tail >= ringSize || !Inside(std::uint64_t{ringOffset} + tail, sizeof(TcmuCmdEntry))) break;
        std::uint8_t* entry = base_ + ringOffset + tail;
        const auto lenOp = Read<std::uint32_t>(entry + offsetof(TcmuEntryHeader, len_op));
        // A len_op of 0x101 means 256 bytes with opcode 1.
        const std::uint32_t length = lenOp & ~std::uint32_t{kTcmuOpMask};
        if (length == 0) break;  // a damaged entry: stop rather than spin

        const std::uint32_t op = lenOp & kTcmuOpMask;
        const std::size_t uflagsAt = offsetof(TcmuCmdEntry, hdr) + offsetof(TcmuEntryHeader, uflags);
        if (op == kTcmuOpCmd) {
            const std::size_t req = offsetof(TcmuCmdEntry, req);
            const auto iovCount = Read<std::uint32_t>(entry + req + offsetof(TcmuRequest, iov_cnt));
            const auto cdbOffset = Read<std::uint64_t>(entry + req + offsetof(TcmuRequest, cdb_off));
            const std::size_t iovAt = req + offsetof(TcmuRequest, iov);

            // Everything the request part holds is read before the reply overwrites it.
            std::vector<Piece> pieces;
            // Six bytes is the shortest CDB. The piece count is widened to 64 bits, so its product
            // cannot overflow before it is compared with the entry's length.
            bool sane = Inside(cdbOffset, 6) && Inside(std::uint64_t{ringOffset} + tail, length) &&
                        iovAt + std::uint64_t{iovCount} * sizeof(TcmuIovec) <= length;
            std::uint64_t total = 0;
            for (std::uint32_t i = 0; sane && i < iovCount; ++i) {
                const TcmuIovec v = Read<TcmuIovec>(entry + iovAt + i * sizeof(TcmuIovec));
                const Piece p{reinterpret_cast<std::uintptr_t>(v.iov_base), v.iov_len};
                sane = Inside(p.offset, p.length);
                pieces.push_back(p);
                total += p.length;
            }

            ScsiReply reply;
            if (!sane) {
                // Nothing in the entry can be trusted: answer it without touching the data area.
                reply.status = 0x02;
                reply.sense = {0x70, 0x00, 0x04, 0, 0, 0,    0,
                               0x0A, 0,    0,    0, 0, 0x44, 0x00};  // INTERNAL TARGET FAILURE
            } else {
                // The CDB's length follows from its group code; it sits in the data area.
                const std::uint8_t opcode = base_[cdbOffset];
                std::size_t cdbLength = 6;
                // The top three bits are the group: 0x28 gives 1 and 10 bytes, 0x88 gives 4 and
                // 16, 0xA8 gives 5 and 12. Other groups stay at 6.
                switch (opcode >> 5) {
                    case 1:
                    case 2:
                        cdbLength = 10;
                        break;
                    case 4:
                        cdbLength = 16;
                        break;
                    case 5:
                        cdbLength = 12;
                        break;
                    default:
                        break;
                }
                // Falls back to the six bytes already checked above.
                if (!Inside(cdbOffset, cdbLength)) cdbLength = 6;
                const std::vector<std::uint8_t> cdb(base_ + cdbOffset, base_ + cdbOffset + cdbLength);

                // Pieces of 4096 and 512 bytes become one buffer of 4608. It is filled for reads
                // too, so bytes the handler leaves alone go back unchanged.
                std::vector<std::uint8_t> data(total);
                std::size_t at = 0;
                for (const Piece& p : pieces) {
                    std::memcpy(data.data() + at, base_ + p.offset, p.length);
                    at += p.length;
                }
                reply = handler(cdb, data);
                // Set when the command returns data. Whole pieces are copied back; the shorter
                // valid length is reported separately below.
                if (reply.dataInLength) {
                    at = 0;
                    for (const Piece& p : pieces) {
                        std::memcpy(base_ + p.offset, data.data() + at, p.length);
                        at += p.length;
                    }
                }
            }

            const std::size_t rsp = offsetof(TcmuCmdEntry, rsp);
            using Rsp = TcmuResponse;
            entry[rsp + offsetof(Rsp, scsi_status)] = reply.status;
            // Cleared first because request bytes lie under the sense buffer, and a short sense
            // would leave some of them showing.
            std::memset(entry + rsp + offsetof(Rsp, sense_buffer), 0, kTcmuSenseBufferSize);
            std::memcpy(entry + rsp + offsetof(Rsp, sense_buffer), reply.sense.data(),
                        std::min<std::size_t>(reply.sense.size(), kTcmuSenseBufferSize));
            if (canReportLength && reply.dataInLength) {
                // Capped at the room the kernel gave: a reply of 512 bytes into 252 is reported as
                // 252.
                const std::uint32_t n =
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(*reply.dataInLength, total));
                std::memcpy(entry + rsp + offsetof(Rsp, read_len), &n, sizeof n);
                entry[uflagsAt] |= kTcmuUflagReadLen;
            }
            ++answered;
        } else if (op != kTcmuOpPad && op != kTcmuOpTmr) {
            // The kernel learns from this flag that the entry was not understood; the tail still
            // moves past it.
            entry[uflagsAt] |= kTcmuUflagUnknownOp;
        }
        // Wraps at the ring's end: in a ring of 65536, tail 65280 plus 256 becomes 0.
        tail = (tail + length) % ringSize;
        // Hands the entry back to the kernel, so nothing may touch it after this.
        StoreWord(base_, kTailOffset, tail);
    }
    return answered;
}

}  // namespace quillon::guest
