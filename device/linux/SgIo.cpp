// SPDX-License-Identifier: MIT
#include "device/linux/SgIo.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace quillon {
namespace {

// Host adapter status values of the Linux SCSI midlayer.
constexpr unsigned kHostTimeOut = 0x03;  // DID_TIME_OUT
const char* const kHostNames[] = {"DID_OK",
                                  "DID_NO_CONNECT",
                                  "DID_BUS_BUSY",
                                  "DID_TIME_OUT",
                                  "DID_BAD_TARGET",
                                  "DID_ABORT",
                                  "DID_PARITY",
                                  "DID_ERROR",
                                  "DID_RESET",
                                  "DID_BAD_INTR",
                                  "DID_PASSTHROUGH",
                                  "DID_SOFT_ERROR",
                                  "DID_IMM_RETRY",
                                  "DID_REQUEUE",
                                  "DID_TRANSPORT_DISRUPTED",
                                  "DID_TRANSPORT_FAILFAST",
                                  "DID_TARGET_FAILURE",
                                  "DID_NEXUS_FAILURE",
                                  "DID_ALLOC_FAILURE",
                                  "DID_MEDIUM_ERROR",
                                  "DID_TRANSPORT_MARGINAL"};

// Driver status: the low nibble is the driver byte, the high nibble a suggestion. DRIVER_SENSE
// only says that sense bytes came back, which is no transport error.
constexpr unsigned kDriverMask = 0x0F;
constexpr unsigned kDriverTimeout = 0x06;  // DRIVER_TIMEOUT
constexpr unsigned kDriverSense = 0x08;    // DRIVER_SENSE
const char* const kDriverNames[] = {"DRIVER_OK",      "DRIVER_BUSY",  "DRIVER_SOFT",
                                    "DRIVER_MEDIA",   "DRIVER_ERROR", "DRIVER_INVALID",
                                    "DRIVER_TIMEOUT", "DRIVER_HARD",  "DRIVER_SENSE"};

template <std::size_t N>
std::string StatusText(const char* what, unsigned value, unsigned index, const char* const (&names)[N]) {
    char text[80];
    if (index < N) {
        std::snprintf(text, sizeof text, "%s status 0x%02X (%s)", what, value, names[index]);
    } else {
        std::snprintf(text, sizeof text, "%s status 0x%02X", what, value);
    }
    return text;
}

}  // namespace

sg_io_hdr BuildSgIoHeader(ScsiRequest& request) {
    sg_io_hdr h{};
    h.interface_id = 'S';
    h.cmd_len = request.cdbLength;
    h.cmdp = request.cdb.data();
    h.mx_sb_len = static_cast<unsigned char>(
        std::min<std::size_t>(request.senseLength, request.diagnostics.sense.size()));
    h.sbp = request.diagnostics.sense.data();
    if (request.transferLength == 0) {
        // A zero-length command still goes out, just without data.
        h.dxfer_direction = SG_DXFER_NONE;
    } else {
        h.dxfer_direction = request.direction == ScsiDirection::DataIn ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV;
        h.dxfer_len = request.transferLength;
        h.dxferp = request.buffer;
    }
    // The largest value means "no time-out" to the kernel; a long one stays a time-out.
    const unsigned long long ms = static_cast<unsigned long long>(request.timeoutSeconds) * 1000;
    h.timeout =
        static_cast<unsigned>(std::min<unsigned long long>(ms, std::numeric_limits<unsigned>::max() - 1));
    return h;
}

int CompleteSgIo(const sg_io_hdr& h, ScsiRequest& request) {
    ScsiDiagnostics& d = request.diagnostics;
    d.senseReceived = static_cast<std::uint8_t>(std::min<unsigned>(h.sb_len_wr, h.mx_sb_len));
    const unsigned host = h.host_status;
    const unsigned driver = h.driver_status & kDriverMask;
    const bool hostFailed = host != 0;
    const bool driverFailed = driver != 0 && driver != kDriverSense;
    if (!hostFailed && !driverFailed) {
        d.statusValid = true;
        d.scsiStatus = h.status;
        // resid is what the driver did not move; a value outside the transfer counts as nothing moved.
        const unsigned length = h.dxfer_direction == SG_DXFER_NONE ? 0u : h.dxfer_len;
        const unsigned resid =
            h.resid < 0 || static_cast<unsigned>(h.resid) > length ? length : static_cast<unsigned>(h.resid);
        d.transferred = length - resid;
        return 1;
    }
    if (host == kHostTimeOut || driver == kDriverTimeout) {
        d.transportError = "timed out";
    } else {
        if (hostFailed) d.transportError = StatusText("host", host, host, kHostNames);
        if (driverFailed) {
            if (!d.transportError.empty()) d.transportError += ", ";
            d.transportError += StatusText("driver", h.driver_status, driver, kDriverNames);
        }
    }
    return 0;
}

}  // namespace quillon
