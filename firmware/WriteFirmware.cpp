#include "device/BridgeDevice.h"
#include "device/ScsiCommands.h"

namespace quillon {

int BridgeDevice::WriteFirmware(const std::uint8_t* image, std::uint32_t length, std::atomic<bool>& done,
                                std::atomic<int>& result, ScsiDiagnostics* diagnostics) {
    ScsiDiagnostics d;
    int outcome = 0;
    LastFailure = {};
    {
        ScopedScsiHandle handle(*Transport, Path);
        if (!handle.IsOpen()) {
            d.transportError = "cannot open " + Path;
            LastFailure = {DeviceFailure::Kind::CannotOpen, Path, {}, 0};
        } else if (ConfirmIdentity(handle.Get())) {
            // Judged by the command layer's rule: a bridge that refuses the image, or takes only
            // part of it, has not completed a download.
            outcome = ScsiWriteBuffer(*Transport, handle.Get(), image, length, kSelectorFirmware, &d);
            if (!outcome) LastFailure = {DeviceFailure::Kind::Command, Path, d, 0};
        } else {
            d = LastFailure.diagnostics;
        }
    }  // closed before signalling, so nothing of this bridge is in use once `done` is seen
    if (diagnostics) *diagnostics = d;
    result.store(outcome, std::memory_order_relaxed);
    done.store(true, std::memory_order_release);
    return outcome;
}

}  // namespace quillon
