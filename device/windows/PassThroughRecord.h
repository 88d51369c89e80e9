// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// windows.h first: ntddscsi.h relies on its types.
#include <ntddscsi.h>

#include <cstddef>

#include "device/ScsiTransport.h"

namespace quillon {

// The two request records handed to DeviceIoControl, built on the platform's own header structures
// so that the layout follows the target (32-bit or 64-bit) rather than hand-written offsets.

inline constexpr std::size_t kPassThroughSenseBytes = 32;
inline constexpr std::size_t kPassThroughDataBytes = 512;

// IOCTL_SCSI_PASS_THROUGH: the data comes back inside the record and is copied out afterwards.
struct BufferedPassThroughRecord {
    SCSI_PASS_THROUGH header;
    ULONG filler;  // keeps the sense area on a 4-byte boundary after the header
    UCHAR sense[kPassThroughSenseBytes];
    UCHAR data[kPassThroughDataBytes];
};

// IOCTL_SCSI_PASS_THROUGH_DIRECT: the data moves straight to or from the caller's buffer.
struct DirectPassThroughRecord {
    SCSI_PASS_THROUGH_DIRECT header;
    ULONG filler;
    UCHAR sense[kPassThroughSenseBytes];
};

inline constexpr DWORD kBufferedSenseOffset = offsetof(BufferedPassThroughRecord, sense);
inline constexpr DWORD kBufferedDataOffset = offsetof(BufferedPassThroughRecord, data);
inline constexpr DWORD kDirectSenseOffset = offsetof(DirectPassThroughRecord, sense);

// Every bridge answers as target 1, path 0, LUN 0 behind its own device path.
inline constexpr UCHAR kPassThroughTargetId = 1;

// Both header structures must keep the classic layout up to the CDB: the same fields in the
// same places, only the pointer-sized buffer field growing on 64-bit builds.
#define QUILLON_CHECK_HEADER(T)                           \
    static_assert(offsetof(T, Length) == 0);              \
    static_assert(offsetof(T, ScsiStatus) == 2);          \
    static_assert(offsetof(T, PathId) == 3);              \
    static_assert(offsetof(T, TargetId) == 4);            \
    static_assert(offsetof(T, Lun) == 5);                 \
    static_assert(offsetof(T, CdbLength) == 6);           \
    static_assert(offsetof(T, SenseInfoLength) == 7);     \
    static_assert(offsetof(T, DataIn) == 8);              \
    static_assert(offsetof(T, DataTransferLength) == 12); \
    static_assert(offsetof(T, TimeOutValue) == 16);       \
    static_assert(sizeof(T::Cdb) == 16)
QUILLON_CHECK_HEADER(SCSI_PASS_THROUGH);
QUILLON_CHECK_HEADER(SCSI_PASS_THROUGH_DIRECT);
#undef QUILLON_CHECK_HEADER

#ifdef _WIN64
// ULONG_PTR / PVOID at 24 (8-aligned), so SenseInfoOffset at 32, Cdb at 36, header 56.
static_assert(offsetof(SCSI_PASS_THROUGH, DataBufferOffset) == 24);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataBuffer) == 24);
static_assert(offsetof(SCSI_PASS_THROUGH, SenseInfoOffset) == 32);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, SenseInfoOffset) == 32);
static_assert(offsetof(SCSI_PASS_THROUGH, Cdb) == 36);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, Cdb) == 36);
static_assert(sizeof(SCSI_PASS_THROUGH) == 56);
static_assert(sizeof(SCSI_PASS_THROUGH_DIRECT) == 56);
static_assert(kBufferedSenseOffset == 60 && kBufferedDataOffset == 92);
static_assert(sizeof(BufferedPassThroughRecord) == 608);
static_assert(kDirectSenseOffset == 60);
static_assert(sizeof(DirectPassThroughRecord) == 96);
#else
static_assert(offsetof(SCSI_PASS_THROUGH, DataBufferOffset) == 20);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, DataBuffer) == 20);
static_assert(offsetof(SCSI_PASS_THROUGH, SenseInfoOffset) == 24);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, SenseInfoOffset) == 24);
static_assert(offsetof(SCSI_PASS_THROUGH, Cdb) == 28);
static_assert(offsetof(SCSI_PASS_THROUGH_DIRECT, Cdb) == 28);
static_assert(sizeof(SCSI_PASS_THROUGH) == 44);
static_assert(sizeof(SCSI_PASS_THROUGH_DIRECT) == 44);
static_assert(kBufferedSenseOffset == 48 && kBufferedDataOffset == 80);
static_assert(sizeof(BufferedPassThroughRecord) == 592);
static_assert(kDirectSenseOffset == 48);
static_assert(sizeof(DirectPassThroughRecord) == 80);
#endif

static_assert(IOCTL_SCSI_PASS_THROUGH == 0x0004D004);
static_assert(IOCTL_SCSI_PASS_THROUGH_DIRECT == 0x0004D014);
static_assert(SCSI_IOCTL_DATA_IN == 1 && SCSI_IOCTL_DATA_OUT == 0);

// Whether a request goes in the buffered record: INQUIRY does, when its data fits the data area;
// everything else goes direct.
bool UsesBufferedRecord(const ScsiRequest& request);

// Clear the record whole, then fill the header and CDB from the request.
void BuildBufferedRecord(const ScsiRequest& request, BufferedPassThroughRecord& record);
void BuildDirectRecord(const ScsiRequest& request, DirectPassThroughRecord& record);

}  // namespace quillon
