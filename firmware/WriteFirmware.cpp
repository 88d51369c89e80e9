#include "device/BridgeDevice.h"
#include "device/ScsiCommands.h"
#include "device/ScsiSense.h"

namespace quillon {

int BridgeDevice::WriteFirmware(const std::uint8_t* image, std::uint32_t length, std::atomic<bool>& done,
                                std::atomic<int>& result, ScsiDiagnostics* diagnostics) {
    ScsiDiagnostics d;
    int outcome = 0;
    {
        ScopedScsiHandle handle(*Transport, Path);
        if (handle.IsOpen()) {
            outcome = ScsiWriteBuffer(*Transport, handle.Get(), image, length, kSelectorFirmware, &d);
            // A bridge that refuses the image still lets the platform call succeed; calling that a
            // completed download would have the user power-cycle a bridge that took nothing.
            if (outcome && DeviceReportedError(d)) outcome = 0;
        } else {
            d.transportError = "cannot open " + Path;
        }
    }  // closed before signalling, so nothing of this bridge is in use once `done` is seen
    if (diagnostics) *diagnostics = d;
    result.store(outcome, std::memory_order_relaxed);
    done.store(true, std::memory_order_release);
    return outcome;
}

}  // namespace quillon
