// SPDX-License-Identifier: MIT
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
            return "The device path " + f.path + " could not be opened" +
                   (f.detail.empty() ? std::string(".") : ": " + f.detail + ".");
        case DeviceFailure::Kind::NotIdentified:
            return "The bridge at " + f.path + " could not be identified again" + because +
                   "; nothing was sent. Rescan and try again.";
        case DeviceFailure::Kind::NotThisBridge:
            return "The bridge is no longer at " + f.path +
                   ": another device, or none, answers there now; nothing was sent. Rescan and try again.";
        case DeviceFailure::Kind::Command:
            if (how.empty()) return {};
            // A pass-through call that failed never reached the device's answer: say whose word it is.
            if (!f.diagnostics.transportError.empty()) return "The operating system reported: " + how + ".";
            return "The device reported: " + how + ".";
        case DeviceFailure::Kind::ReadbackDiffers:
            return "The configuration read back from the bridge differed at byte " +
                   std::to_string(f.differsAt) + ".";
        case DeviceFailure::Kind::Changed:
            return "The bridge changed since it was read: rescan. Nothing was written (it holds another "
                   "configuration now, differing at byte " +
                   std::to_string(f.differsAt) + ").";
        case DeviceFailure::Kind::ReadsDisagree:
            return "Two reads of the configuration from " + f.path + " differed at byte " +
                   std::to_string(f.differsAt) +
                   ": the transfer came short without the platform saying so, or the block is changing.";
        case DeviceFailure::Kind::NotRecorded:
        case DeviceFailure::Kind::Locked:
            return f.detail;
        case DeviceFailure::Kind::Internal:
            return "Quillon itself failed during the transfer (" + f.detail +
                   "); whether the bridge took it is not known. Rescan and look at the bridge.";
        case DeviceFailure::Kind::ElsewhereAfter:
            return "After the transfer another device answers at " + f.path +
                   ": the image may have gone to it rather than to this bridge. Rescan and check both.";
    }
    return {};
}

}  // namespace quillon
