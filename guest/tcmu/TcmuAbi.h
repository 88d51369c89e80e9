// SPDX-License-Identifier: MIT
// The layout target_core_user shares with us (mailbox, command entries, data pieces), in the
// common part of C and C++. The kernel's own header is C that C++ refuses (one of its inline
// helpers converts an int to an enum), so it is only ever read by TcmuAbiCheck.c, which compares
// every size, offset and value here with it when the guest handler is built.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
namespace quillon::guest {
#endif

enum {
    kTcmuMailboxVersion = 2,
    kTcmuMailboxFlagCapReadLen = 1 << 1,  // the kernel takes the length a read returned
    kTcmuOpPad = 0,
    kTcmuOpCmd = 1,
    kTcmuOpTmr = 2,
    kTcmuOpMask = 0x7,  // entries are 8-byte aligned: the low bits of len_op carry the opcode
    kTcmuUflagUnknownOp = 0x1,
    kTcmuUflagReadLen = 0x2,
    kTcmuSenseBufferSize = 96,
};

struct TcmuMailbox {
    uint16_t version;
    uint16_t flags;
    uint32_t cmdr_off;
    uint32_t cmdr_size;
    uint32_t cmd_head;
    uint32_t cmd_tail __attribute__((__aligned__(64)));  // ours to write: a cache line of its own
} __attribute__((packed));

struct TcmuEntryHeader {
    uint32_t len_op;
    uint16_t cmd_id;
    uint8_t kflags;
    uint8_t uflags;
} __attribute__((packed));

// A data piece: iov_base is an offset into the shared region, not a pointer.
struct TcmuIovec {
    void* iov_base;
    size_t iov_len;
};

struct TcmuRequest {
    uint32_t iov_cnt;
    uint32_t iov_bidi_cnt;
    uint32_t iov_dif_cnt;
    uint64_t cdb_off;
    uint64_t pad1;
    uint64_t pad2;
    struct TcmuIovec iov[0];  // iov_cnt of them follow
};

struct TcmuResponse {
    uint8_t scsi_status;
    uint8_t pad1;
    uint16_t pad2;
    uint32_t read_len;
    char sense_buffer[kTcmuSenseBufferSize];
};

struct TcmuCmdEntry {
    struct TcmuEntryHeader hdr;
    union {
        struct TcmuRequest req;
        struct TcmuResponse rsp;
    };
} __attribute__((packed));

#ifdef __cplusplus
}  // namespace quillon::guest
#endif
