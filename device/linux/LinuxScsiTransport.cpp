#include "device/linux/LinuxScsiTransport.h"

namespace quillon {

LinuxScsiTransport::LinuxScsiTransport(Options options) : options_(std::move(options)) {}

ScsiHandle LinuxScsiTransport::Open(const std::string&, OpenFailure* why) {
    if (why) *why = OpenFailure::NotFound;
    return kInvalidScsiHandle;
}

int LinuxScsiTransport::Execute(ScsiHandle, ScsiRequest&) { return 0; }

void LinuxScsiTransport::Close(ScsiHandle) {}

PathInfo LinuxScsiTransport::DescribePath(const std::string&) const { return {}; }

}  // namespace quillon
