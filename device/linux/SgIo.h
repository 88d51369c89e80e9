// SPDX-License-Identifier: MIT
#pragma once

#include <scsi/sg.h>

#include "device/ScsiTransport.h"

namespace quillon {

// The SG_IO request that carries `request` to the kernel: its CDB, direction, buffer, length and
// time-out (in milliseconds), with the sense bytes landing in request.diagnostics.sense. The header
// points into `request`, which must outlive the call.
sg_io_hdr BuildSgIoHeader(ScsiRequest& request);

// Fills request.diagnostics from a header the kernel has completed. 1 when the command got through:
// neither the host adapter nor the driver reports an error or a time-out. The SCSI status is not part
// of it; it goes into the diagnostics with the sense bytes and the bytes moved (length less resid).
int CompleteSgIo(const sg_io_hdr& header, ScsiRequest& request);

}  // namespace quillon
