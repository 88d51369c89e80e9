// SPDX-License-Identifier: MIT
// Builds only if TcmuAbi.h says what the kernel's header says.
#include <linux/target_core_user.h>

#include "guest/tcmu/TcmuAbi.h"

// Compares our layout with the kernel's through compile-time assertions: constants by value,
// structs by total size and by the offset and width of the listed fields. It generates no code or
// data, and a mismatch stops the build with a message naming both sides.
#define SAME_VALUE(ours, theirs) \
    _Static_assert((long long)(ours) == (long long)(theirs), #ours " differs from the kernel's " #theirs)
// Offset and size are both needed: a narrower field at the same place would pass on its offset
// alone. The null pointer is not dereferenced, as sizeof does not evaluate its operand.
#define SAME_FIELD(ours, theirs, field)                                                        \
    _Static_assert(offsetof(struct ours, field) == offsetof(struct theirs, field) &&           \
                       sizeof(((struct ours*)0)->field) == sizeof(((struct theirs*)0)->field), \
                   #ours "." #field " differs from the kernel's " #theirs "." #field)

SAME_VALUE(kTcmuMailboxVersion, TCMU_MAILBOX_VERSION);
SAME_VALUE(kTcmuMailboxFlagCapReadLen, TCMU_MAILBOX_FLAG_CAP_READ_LEN);
SAME_VALUE(kTcmuOpPad, TCMU_OP_PAD);
SAME_VALUE(kTcmuOpCmd, TCMU_OP_CMD);
SAME_VALUE(kTcmuOpTmr, TCMU_OP_TMR);
SAME_VALUE(kTcmuOpMask, TCMU_OP_MASK);
SAME_VALUE(kTcmuUflagUnknownOp, TCMU_UFLAG_UNKNOWN_OP);
SAME_VALUE(kTcmuUflagReadLen, TCMU_UFLAG_READ_LEN);
SAME_VALUE(kTcmuSenseBufferSize, TCMU_SENSE_BUFFERSIZE);

SAME_VALUE(sizeof(struct TcmuMailbox), sizeof(struct tcmu_mailbox));
SAME_FIELD(TcmuMailbox, tcmu_mailbox, version);
SAME_FIELD(TcmuMailbox, tcmu_mailbox, flags);
SAME_FIELD(TcmuMailbox, tcmu_mailbox, cmdr_off);
SAME_FIELD(TcmuMailbox, tcmu_mailbox, cmdr_size);
SAME_FIELD(TcmuMailbox, tcmu_mailbox, cmd_head);
SAME_FIELD(TcmuMailbox, tcmu_mailbox, cmd_tail);

// The pieces form an array, so a difference in size would shift every piece after the first.
SAME_VALUE(sizeof(struct TcmuIovec), sizeof(struct iovec));
SAME_FIELD(TcmuIovec, iovec, iov_base);
SAME_FIELD(TcmuIovec, iovec, iov_len);

// The dotted names below measure from the start of the entry, so header, union and padding are
// covered together.
SAME_VALUE(sizeof(struct TcmuCmdEntry), sizeof(struct tcmu_cmd_entry));
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, hdr.len_op);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, hdr.cmd_id);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, hdr.kflags);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, hdr.uflags);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, req.iov_cnt);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, req.iov_bidi_cnt);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, req.iov_dif_cnt);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, req.cdb_off);
// Our array has length zero, so the offset is what counts here: it is where the first piece
// starts.
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, req.iov);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, rsp.scsi_status);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, rsp.read_len);
SAME_FIELD(TcmuCmdEntry, tcmu_cmd_entry, rsp.sense_buffer);
