// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "guest/tcmu/TcmuRing.h"
// The kernel's layout, to play the kernel's side.
#include <cstring>
#include <vector>

#include "guest/tcmu/TcmuAbi.h"

namespace quillon::guest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The kernel's side of a ring: a mailbox, a small command ring and a data area in one region.
class FakeKernel {
  public:
    // The mailbox takes the start of the region, the ring runs from 128 to 1152 and the data area
    // begins at 2048. Changing one of these must not make the parts overlap.
    static constexpr std::uint32_t kRingOffset = 128;
    static constexpr std::uint32_t kRingSize = 1024;
    static constexpr std::uint32_t kDataOffset = 2048;

    // Head and tail both begin at `start`, which makes an empty ring at any offset; a start near
    // the end lets a test exercise the wrap.
    explicit FakeKernel(std::uint16_t flags = kTcmuMailboxFlagCapReadLen, std::uint32_t start = 0)
        : storage_(8192) {
        auto* mb = Mailbox();
        mb->version = kTcmuMailboxVersion;
        mb->flags = flags;
        mb->cmdr_off = kRingOffset;
        mb->cmdr_size = kRingSize;
        mb->cmd_head = start;
        SetTail(start);
    }

    std::uint8_t* Base() { return reinterpret_cast<std::uint8_t*>(storage_.data()); }
    std::size_t Size() const { return storage_.size() * sizeof(std::uint64_t); }
    TcmuMailbox* Mailbox() { return reinterpret_cast<TcmuMailbox*>(Base()); }
    std::uint32_t Head() { return Mailbox()->cmd_head; }
    std::uint32_t Tail() {
        std::uint32_t t;
        std::memcpy(&t, Base() + offsetof(TcmuMailbox, cmd_tail), sizeof t);
        return t;
    }
    void SetTail(std::uint32_t t) { std::memcpy(Base() + offsetof(TcmuMailbox, cmd_tail), &t, sizeof t); }

    // Puts a command at the head: its CDB and each data piece at the given data-area offsets.
    TcmuCmdEntry* QueueCommand(const Bytes& cdb, const std::vector<std::pair<std::uint32_t, Bytes>>& pieces) {
        // Each command's CDB in a slot of its own at the start of the data area.
        const std::uint64_t cdbAt = kDataOffset + 16 * (commands_++ % 4);
        // The slots are 16 bytes apart, so a CDB may be at most 16 bytes long. There are four, at
        // 2048 to 2111; a fifth command overwrites the first one's CDB.
        std::memcpy(Base() + cdbAt, cdb.data(), cdb.size());
        // An entry grows with its pieces. Rounding up to 8 keeps the low three bits of the length
        // clear, and len_op stores the operation in them.
        const std::uint32_t length = Align(sizeof(TcmuCmdEntry) + pieces.size() * sizeof(TcmuIovec));
        TcmuCmdEntry* e = Entry(Head());
        std::memset(static_cast<void*>(e), 0, length);
        e->hdr.len_op = length | kTcmuOpCmd;
        e->req.iov_cnt = static_cast<std::uint32_t>(pieces.size());
        e->req.cdb_off = cdbAt;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // The pieces start 64 bytes into the data area, just past the four CDB slots.
            const std::uint64_t at = kDataOffset + 64 + pieces[i].first;
            std::memcpy(Base() + at, pieces[i].second.data(), pieces[i].second.size());
            // Holds an offset from the start of the region, not an address, though the field is a
            // pointer; cdb_off works the same way.
            e->req.iov[i].iov_base = reinterpret_cast<void*>(at);
            e->req.iov[i].iov_len = pieces[i].second.size();
        }
        // The head moves last, once the entry is complete, because moving it is what makes the
        // entry visible to the ring.
        Advance(length);
        return e;
    }
    // For entries without a CDB or data. The length must be a multiple of 8, or it would run into
    // the operation bits.
    TcmuCmdEntry* QueueOther(std::uint32_t op, std::uint32_t length) {
        TcmuCmdEntry* e = Entry(Head());
        std::memset(static_cast<void*>(e), 0, sizeof(TcmuEntryHeader));
        e->hdr.len_op = length | op;
        Advance(length);
        return e;
    }
    // Adds the same 64 bytes as QueueCommand, so a piece is read back with the offset it was
    // queued at.
    Bytes Data(std::uint32_t offset, std::size_t n) {
        const std::uint8_t* p = Base() + kDataOffset + 64 + offset;
        return Bytes(p, p + n);
    }

  private:
    // For example, 13 becomes 16, and 16 stays 16.
    static std::uint32_t Align(std::size_t n) {
        return static_cast<std::uint32_t>((n + 7) & ~std::size_t{7});
    }
    TcmuCmdEntry* Entry(std::uint32_t at) {
        return reinterpret_cast<TcmuCmdEntry*>(Base() + kRingOffset + at);
    }
    // Offsets wrap at the ring size: a 64-byte entry at 960 brings the head to 1024 % 1024 = 0.
    void Advance(std::uint32_t length) { Mailbox()->cmd_head = (Head() + length) % kRingSize; }

    // 8192 words of 8 bytes, a region of 65,536 bytes.
    std::vector<std::uint64_t> storage_;  // 8-byte aligned, as the kernel's mapping is
    unsigned commands_ = 0;
};

// The length in byte 8 is 0x40 = 64, which the data pieces queued with this CDB add up to.
const Bytes kReadBufferCdb = {0x3C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00};
// The length is 6, matching the 4 + 2 bytes the data-out test queues.
const Bytes kWriteBufferCdb = {0x3B, 0x05, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x06, 0x00};

// Without an argument the reply carries no data-in length, as for a write or a command that
// returns nothing.
ScsiReply Good(std::optional<std::uint32_t> dataIn = std::nullopt) {
    return {0x00, {}, dataIn};
}

TEST(TcmuRing, AnswersADataInCommandAcrossItsPieces) {
    FakeKernel k;
    // 40 + 24 bytes with a gap between them, so the handler's one 64-byte span has to be split up
    // again on the way back.
    TcmuCmdEntry* e = k.QueueCommand(kReadBufferCdb, {{0, Bytes(40, 0xEE)}, {512, Bytes(24, 0xEE)}});
    TcmuRing ring(k.Base(), k.Size());
    ASSERT_TRUE(ring.Pending());

    Bytes seenCdb;
    std::size_t seenSize = 0;
    const unsigned answered =
        ring.Process([&](std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data) {
            seenCdb.assign(cdb.begin(), cdb.end());
            seenSize = data.size();
            for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
            return Good(50);
        });

    EXPECT_EQ(answered, 1u);
    EXPECT_EQ(seenCdb, kReadBufferCdb) << "a group-1 opcode has a 10-byte CDB";
    EXPECT_EQ(seenSize, 64u);
    Bytes first(40), second(24);
    for (int i = 0; i < 40; ++i) first[i] = static_cast<std::uint8_t>(i);
    // The second piece continues where the first ended, so its first byte is 40.
    for (int i = 0; i < 24; ++i) second[i] = static_cast<std::uint8_t>(40 + i);
    EXPECT_EQ(k.Data(0, 40), first);
    EXPECT_EQ(k.Data(512, 24), second);
    EXPECT_EQ(e->rsp.scsi_status, 0x00);
    // The reported length is the handler's 50, not the 64 bytes of room, although all 64 bytes
    // were copied back.
    EXPECT_EQ(e->rsp.read_len, 50u);
    EXPECT_TRUE(e->hdr.uflags & kTcmuUflagReadLen);
    EXPECT_EQ(k.Tail(), k.Head());
    EXPECT_FALSE(ring.Pending());
}

TEST(TcmuRing, GathersDataOutInOrderAndLeavesTheDataAreaAlone) {
    FakeKernel k;
    // The piece at offset 100 is listed first, so the order of the list decides, not the order of
    // addresses.
    TcmuCmdEntry* e = k.QueueCommand(kWriteBufferCdb, {{100, {1, 2, 3, 4}}, {0, {5, 6}}});
    TcmuRing ring(k.Base(), k.Size());
    Bytes seen;
    ring.Process([&](std::span<const std::uint8_t>, std::span<std::uint8_t> data) {
        seen.assign(data.begin(), data.end());
        std::fill(data.begin(), data.end(), std::uint8_t{0});  // must not reach the kernel's pages
        return Good();
    });
    EXPECT_EQ(seen, (Bytes{1, 2, 3, 4, 5, 6}));
    // A reply without a data-in length must not be copied back, so the zeros written by the
    // handler stay out of the data area.
    EXPECT_EQ(k.Data(100, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_FALSE(e->hdr.uflags & kTcmuUflagReadLen) << "no length for a command that returns nothing";
}

TEST(TcmuRing, PutsStatusAndSenseInTheEntry) {
    FakeKernel k;
    TcmuCmdEntry* e = k.QueueCommand({0x00, 0, 0, 0, 0, 0}, {});
    TcmuRing ring(k.Base(), k.Size());
    ring.Process([](std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data) {
        EXPECT_EQ(cdb.size(), 6u);
        EXPECT_TRUE(data.empty());
        // Sense of 14 bytes, shorter than the entry's sense buffer.
        return ScsiReply{0x02, {0x70, 0x00, 0x02, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x3A, 0x00}, std::nullopt};
    });
    EXPECT_EQ(e->rsp.scsi_status, 0x02);
    EXPECT_EQ(static_cast<std::uint8_t>(e->rsp.sense_buffer[2]), 0x02);
    EXPECT_EQ(static_cast<std::uint8_t>(e->rsp.sense_buffer[12]), 0x3A);
    EXPECT_EQ(static_cast<std::uint8_t>(e->rsp.sense_buffer[14]), 0x00) << "the rest of the sense is cleared";
}

TEST(TcmuRing, StepsOverPaddingAndTaskManagementAcrossTheEndOfTheRing) {
    // Start near the end: the kernel pads the rest of the ring and puts the next command at 0.
    FakeKernel k(kTcmuMailboxFlagCapReadLen, FakeKernel::kRingSize - 64);
    // Fills the ring from 960 to 1024, so the next entry starts at offset 0.
    k.QueueOther(kTcmuOpPad, 64);
    ASSERT_EQ(k.Head(), 0u);
    k.QueueOther(kTcmuOpTmr, 32);
    k.QueueCommand({0x00, 0, 0, 0, 0, 0}, {});
    // 5 is not an operation the ring knows; the entry has to be flagged and stepped over by its
    // length.
    TcmuCmdEntry* unknown = k.QueueOther(5, 16);
    k.QueueCommand(kReadBufferCdb, {{0, Bytes(64)}});

    TcmuRing ring(k.Base(), k.Size());
    std::vector<std::uint8_t> opcodes;
    const unsigned answered = ring.Process([&](std::span<const std::uint8_t> cdb, std::span<std::uint8_t>) {
        opcodes.push_back(cdb[0]);
        return Good();
    });
    // Five entries were queued, but just the two SCSI commands reach the handler and are counted.
    EXPECT_EQ(answered, 2u);
    EXPECT_EQ(opcodes, (std::vector<std::uint8_t>{0x00, 0x3C}));
    EXPECT_TRUE(unknown->hdr.uflags & kTcmuUflagUnknownOp);
    EXPECT_EQ(k.Tail(), k.Head());
}

TEST(TcmuRing, AnEntryPointingOutsideTheRegionIsAnsweredWithoutTouchingData) {
    FakeKernel k;
    TcmuCmdEntry* e = k.QueueCommand(kReadBufferCdb, {{0, Bytes(64)}});
    // An offset of 2^40, far beyond the 65,536-byte region.
    e->req.iov[0].iov_base = reinterpret_cast<void*>(std::uintptr_t{1} << 40);
    TcmuRing ring(k.Base(), k.Size());
    bool called = false;
    ring.Process([&](std::span<const std::uint8_t>, std::span<std::uint8_t>) {
        called = true;
        return Good(64);
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(e->rsp.scsi_status, 0x02);
    EXPECT_EQ(static_cast<std::uint8_t>(e->rsp.sense_buffer[2]), 0x04) << "HARDWARE ERROR";
    // If the tail stayed behind, the same bad entry would be met again on the next pass.
    EXPECT_EQ(k.Tail(), k.Head()) << "the ring moves on";
}

TEST(TcmuRing, ReportsNoLengthToAKernelThatCannotTakeIt) {
    // Without the capability flag in the mailbox, the handler's length of 10 must not be announced
    // in the entry.
    FakeKernel k(/*flags=*/0);
    TcmuCmdEntry* e = k.QueueCommand(kReadBufferCdb, {{0, Bytes(64)}});
    TcmuRing ring(k.Base(), k.Size());
    EXPECT_EQ(ring.MailboxVersion(), kTcmuMailboxVersion);
    ring.Process([](std::span<const std::uint8_t>, std::span<std::uint8_t>) { return Good(10); });
    EXPECT_FALSE(e->hdr.uflags & kTcmuUflagReadLen);
}

TEST(TcmuRing, NothingQueuedNothingDone) {
    FakeKernel k;
    TcmuRing ring(k.Base(), k.Size());
    EXPECT_FALSE(ring.Pending());
    EXPECT_EQ(ring.Process([](std::span<const std::uint8_t>, std::span<std::uint8_t>) { return Good(); }),
              0u);

    // 16 bytes cannot hold the mailbox, so the ring has to report nothing pending.
    TcmuRing tooSmall(k.Base(), 16);
    EXPECT_FALSE(tooSmall.Pending());
}

}  // namespace
}  // namespace quillon::guest
