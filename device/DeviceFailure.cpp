#include "device/DeviceFailure.h"

#include "device/ScsiResult.h"

namespace quillon {

std::string DescribeDeviceFailure(const DeviceFailure& f) {
    const std::string how = DescribeCommandFailure(f.diagnostics);
    const std::string because = how.empty() ? std::string() : " (" + how + ")";
    switch (f.kind) {
        case DeviceFailure::Kind::None:
            return {};
        case DeviceFailure::Kind::CannotOpen:
            return "The device path " + f.path + " could not be opened.";
        case DeviceFailure::Kind::NotIdentified:
            return "The bridge at " + f.path + " could not be identified again" + because +
                   "; nothing was sent. Rescan and try again.";
        case DeviceFailure::Kind::NotThisBridge:
            return "The bridge is no longer at " + f.path +
                   ": another device, or none, answers there now; nothing was sent. Rescan and try again.";
        case DeviceFailure::Kind::Command:
            return how.empty() ? std::string() : "The device reported: " + how + ".";
        case DeviceFailure::Kind::ReadbackDiffers:
            return "The configuration read back from the bridge differed at byte " +
                   std::to_string(f.differsAt) + ".";
    }
    return {};
}

}  // namespace quillon
