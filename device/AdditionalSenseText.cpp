// SPDX-License-Identifier: MIT
#include "device/AdditionalSenseText.h"

#include <algorithm>
#include <iterator>

namespace quillon {
namespace {

struct SenseMeaning {
    unsigned char asc;
    unsigned char ascq;
    const char* text;
};

// Sorted by code and qualifier. Only what INQUIRY, READ BUFFER and WRITE BUFFER can meet: a refused
// command or field, a unit that is not ready or has gone, the conditions a bus reset queues, a
// firmware download's aftermath, and the transport's own faults.
constexpr SenseMeaning kMeanings[] = {
    {0x00, 0x00, "No additional sense information"},
    {0x00, 0x06, "I/O process terminated"},
    {0x04, 0x00, "Logical unit not ready, cause not reportable"},
    {0x04, 0x01, "Logical unit is in process of becoming ready"},
    {0x04, 0x02, "Logical unit not ready, initializing command required"},
    {0x04, 0x03, "Logical unit not ready, manual intervention required"},
    {0x08, 0x00, "Logical unit communication failure"},
    {0x08, 0x01, "Logical unit communication time-out"},
    {0x08, 0x03, "Logical unit communication CRC error (Ultra-DMA/32)"},
    {0x17, 0x01, "Recovered data with retries"},
    {0x1A, 0x00, "Parameter list length error"},
    {0x20, 0x00, "Invalid command operation code"},
    {0x24, 0x00, "Invalid field in cdb"},
    {0x25, 0x00, "Logical unit not supported"},
    {0x26, 0x00, "Invalid field in parameter list"},
    {0x28, 0x00, "Not ready to ready change, medium may have changed"},
    {0x29, 0x00, "Power on, reset, or bus device reset occurred"},
    {0x29, 0x01, "Power on occurred"},
    {0x29, 0x02, "SCSI bus reset occurred"},
    {0x29, 0x03, "Bus device reset function occurred"},
    {0x29, 0x04, "Device internal reset"},
    {0x2A, 0x01, "Mode parameters changed"},
    {0x2A, 0x09, "Capacity data has changed"},
    {0x2C, 0x00, "Command sequence error"},
    {0x3A, 0x00, "Medium not present"},
    {0x3E, 0x01, "Logical unit failure"},
    {0x3F, 0x01, "Microcode has been changed"},
    {0x3F, 0x03, "Inquiry data has changed"},
    {0x3F, 0x0E, "Reported luns data has changed"},
    {0x44, 0x00, "Internal target failure"},
    {0x47, 0x00, "SCSI parity error"},
    {0x4B, 0x00, "Data phase error"},
    {0x4E, 0x00, "Overlapped commands attempted"},
    {0x55, 0x03, "Insufficient resources"},
};

constexpr bool Before(const SenseMeaning& a, const SenseMeaning& b) {
    return a.asc != b.asc ? a.asc < b.asc : a.ascq < b.ascq;
}

// The look-up below is a binary search: a row out of order would hide its neighbours.
static_assert(std::is_sorted(std::begin(kMeanings), std::end(kMeanings), Before));

}  // namespace

const char* AdditionalSenseText(int asc, int ascq) {
    if (asc < 0 || asc > 0xFF || ascq < 0 || ascq > 0xFF) return nullptr;
    const SenseMeaning key{static_cast<unsigned char>(asc), static_cast<unsigned char>(ascq), nullptr};
    const auto* it = std::lower_bound(std::begin(kMeanings), std::end(kMeanings), key, Before);
    if (it == std::end(kMeanings) || it->asc != key.asc || it->ascq != key.ascq) return nullptr;
    return it->text;
}

}  // namespace quillon
