// SPDX-License-Identifier: MIT
#include "device/ScsiSense.h"

#include <cstdio>

#include "device/AdditionalSenseText.h"

namespace quillon {
namespace {

// Turns the status byte and sense bytes of a ScsiDiagnostics into names, codes and a verdict.
// SenseKey decides first whether the sense data is readable; the other sense functions ask it,
// then pick their byte offsets by response code, fixed (70h, 71h) or descriptor (72h, 73h).
// Nothing is kept between calls, and a value the device did not send comes back as -1 or is left
// out of the text.
const char* const kSenseKeys[16] = {"No Sense",       "Recovered Error", "Not Ready",      "Medium Error",
                                    "Hardware Error", "Illegal Request", "Unit Attention", "Data Protect",
                                    "Blank Check",    "Vendor Specific", "Copy Aborted",   "Aborted Command",
                                    "Reserved",       "Volume Overflow", "Miscompare",     "Completed"};

}  // namespace

std::string ScsiStatusName(std::uint8_t status) {
    switch (status) {
        case 0x00:
            return "GOOD";
        case 0x02:
            return "CHECK CONDITION";
        case 0x04:
            return "CONDITION MET";
        case 0x08:
            return "BUSY";
        case 0x18:
            return "RESERVATION CONFLICT";
        case 0x28:
            return "TASK SET FULL";
        case 0x30:
            return "ACA ACTIVE";
        case 0x40:
            return "TASK ABORTED";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "status 0x%02X", status);
            return text;
        }
    }
}

// Bit 7 of byte 0 is masked off because fixed sense uses it as a validity flag: F0h reads as 70h.
// Fixed sense keeps the key in byte 2, so two bytes are not enough for it; descriptor sense keeps
// it in byte 1. The result is -1 or 0 to 15, and DescribeOutcome relies on that range to index
// kSenseKeys.
int SenseKey(const ScsiDiagnostics& d) {
    if (d.senseReceived < 2) return -1;
    const std::uint8_t code = d.sense[0] & 0x7F;
    if (code == 0x70 || code == 0x71) return d.senseReceived >= 3 ? (d.sense[2] & 0x0F) : -1;
    if (code == 0x72 || code == 0x73) return d.sense[1] & 0x0F;
    return -1;
}

std::string DescribeOutcome(const ScsiDiagnostics& d) {
    if (!d.statusValid) return {};
    std::string text = ScsiStatusName(d.scsiStatus);
    const int key = SenseKey(d);
    if (key >= 0) {
        text += ": ";
        text += kSenseKeys[key];
        const std::uint8_t code = d.sense[0] & 0x7F;
        int asc = -1, ascq = -1;
        // Both codes are taken together or not at all, so fixed sense cut off after 13 bytes shows
        // only its key here, although AdditionalSenseCode would already return the ASC.
        if ((code == 0x70 || code == 0x71) && d.senseReceived >= 14) {
            asc = d.sense[12];
            ascq = d.sense[13];
        } else if ((code == 0x72 || code == 0x73) && d.senseReceived >= 4) {
            asc = d.sense[2];
            ascq = d.sense[3];
        }
        if (asc >= 0) {
            // A pair without a known text still gets its numbers below.
            if (const char* words = AdditionalSenseText(asc, ascq)) {
                text += ", ";
                text += words;
            }
            char extra[48];
            std::snprintf(extra, sizeof extra, " (ASC 0x%02X, ASCQ 0x%02X)", asc, ascq);
            text += extra;
        }
    }
    return text;
}

int AdditionalSenseCode(const ScsiDiagnostics& d) {
    if (SenseKey(d) < 0) return -1;
    const std::uint8_t code = d.sense[0] & 0x7F;
    if ((code == 0x70 || code == 0x71) && d.senseReceived >= 13) return d.sense[12];
    if ((code == 0x72 || code == 0x73) && d.senseReceived >= 3) return d.sense[2];
    return -1;
}

int AdditionalSenseQualifier(const ScsiDiagnostics& d) {
    if (SenseKey(d) < 0) return -1;
    const std::uint8_t code = d.sense[0] & 0x7F;
    if ((code == 0x70 || code == 0x71) && d.senseReceived >= 14) return d.sense[13];
    if ((code == 0x72 || code == 0x73) && d.senseReceived >= 4) return d.sense[3];
    return -1;
}

bool DeviceReportedError(const ScsiDiagnostics& d) {
    // Without a status there is no answer from the device to judge, so a failed platform call
    // alone yields false here.
    if (!d.statusValid || d.scsiStatus == 0x00) return false;
    // Only CHECK CONDITION is excused by its sense. With unreadable sense the key is -1, which
    // matches neither exception, so it counts as an error.
    if (d.scsiStatus == 0x02) {
        const int key = SenseKey(d);
        if (key == 0x1) return false;
        // NO SENSE that still names a condition (00h/06h "I/O process terminated", say) is no
        // clean completion: only both codes zero, or absent, are.
        return !(key == 0x0 && AdditionalSenseCode(d) <= 0 && AdditionalSenseQualifier(d) <= 0);
    }
    return true;
}

}  // namespace quillon
