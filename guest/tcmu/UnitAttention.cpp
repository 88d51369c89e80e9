// SPDX-License-Identifier: MIT
#include "guest/tcmu/UnitAttention.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "device/ScsiSense.h"
#include "device/linux/SgIo.h"

namespace quillon::guest {

int ClearUnitAttentions(const std::string& genericNode) {
    const int fd = ::open(genericNode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int taken = 0;
    // One condition is queued per change; a few rounds cover LUNs added in a row.
    for (int round = 0; round < 8; ++round) {
        ScsiRequest tur;
        tur.cdbLength = 6;  // TEST UNIT READY: all zeros
        tur.timeoutSeconds = 5;
        tur.senseLength = static_cast<std::uint8_t>(tur.diagnostics.sense.size());
        sg_io_hdr header = BuildSgIoHeader(tur);
        if (::ioctl(fd, SG_IO, &header) < 0 || CompleteSgIo(header, tur) == 0) {
            taken = -1;
            break;
        }
        constexpr int kUnitAttention = 0x06;
        if (tur.diagnostics.scsiStatus != 0x02 || SenseKey(tur.diagnostics) != kUnitAttention) break;
        ++taken;
    }
    ::close(fd);
    return taken;
}

}  // namespace quillon::guest
