// SPDX-License-Identifier: MIT
#include "device/windows/PassThroughRecord.h"

#include <algorithm>
#include <cstring>

namespace quillon {
namespace {

// Turns a ScsiRequest into one of the two pass-through records. UsesBufferedRecord tells which
// form suits a request; the Build function for that form zeroes the record, has FillHeader set the
// shared fields, and adds where the data lives: an offset within the record, or the caller's own
// buffer.
constexpr std::uint8_t kInquiryOpcode = 0x12;

// The fields both headers share, set the same way for every command.
template <typename Header>
void FillHeader(const ScsiRequest& r, DWORD senseOffset, Header& h) {
    h.Length = sizeof(Header);
    h.PathId = 0;
    h.TargetId = kPassThroughTargetId;
    h.Lun = 0;
    // Capped at the size of h.Cdb, which also bounds the memcpy below.
    h.CdbLength = std::min<UCHAR>(r.cdbLength, sizeof(h.Cdb));
    h.SenseInfoLength = std::min<UCHAR>(r.senseLength, kPassThroughSenseBytes);
    h.DataIn = r.direction == ScsiDirection::DataIn ? SCSI_IOCTL_DATA_IN : SCSI_IOCTL_DATA_OUT;
    h.DataTransferLength = r.transferLength;
    h.TimeOutValue = r.timeoutSeconds;
    h.SenseInfoOffset = senseOffset;
    std::memcpy(h.Cdb, r.cdb.data(), h.CdbLength);
}

}  // namespace

bool UsesBufferedRecord(const ScsiRequest& r) {
    // The length test guards the opcode read. A 512-byte INQUIRY still fits the record; 513 bytes
    // do not.
    return r.cdbLength > 0 && r.cdb[0] == kInquiryOpcode && r.direction == ScsiDirection::DataIn &&
           r.transferLength <= kPassThroughDataBytes;
}

void BuildBufferedRecord(const ScsiRequest& r, BufferedPassThroughRecord& record) {
    std::memset(&record, 0, sizeof record);
    FillHeader(r, kBufferedSenseOffset, record.header);
    record.header.DataBufferOffset = kBufferedDataOffset;
}

void BuildDirectRecord(const ScsiRequest& r, DirectPassThroughRecord& record) {
    std::memset(&record, 0, sizeof record);
    FillHeader(r, kDirectSenseOffset, record.header);
    record.header.DataBuffer = r.buffer;
}

}  // namespace quillon
