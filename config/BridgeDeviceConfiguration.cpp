// The configuration transfers of BridgeDevice; they live with the configuration block they fill.
#include <cstring>

#include "config/ConfigBlock.h"
#include "device/BridgeDevice.h"
#include "device/ScsiCommands.h"

namespace quillon {

int BridgeDevice::GetConfiguration(ConfigBlock& block) const {
    if (!ConfigValid()) return 0;
    block.Assign(Configuration, ConfigurationSize(Chip));
    return 1;
}

int BridgeDevice::WriteConfiguration(const ConfigBlock& block) {
    // The length comes from the chip, not from the block, so a short block can never make the
    // bridge take less than its whole configuration.
    const std::uint32_t n = ConfigurationSize(Chip);
    Flags &= static_cast<std::uint8_t>(~kFlagConfigValid);
    LastFailure = {};
    ScopedScsiHandle handle(*Transport, Path);
    if (!handle.IsOpen()) {
        LastFailure = {DeviceFailure::Kind::CannotOpen, Path, {}, 0};
        return 0;
    }
    // The path may lead elsewhere since the scan (disks renumbered, the bridge replaced).
    if (!ConfirmIdentity(handle.Get())) return 0;
    ScsiDiagnostics d;
    if (!ScsiWriteBuffer(*Transport, handle.Get(), block.Data(), n, kSelectorConfiguration, &d) ||
        !ScsiReadBuffer(*Transport, handle.Get(), Configuration, n, kSelectorConfiguration, &d)) {
        LastFailure = {DeviceFailure::Kind::Command, Path, d, 0};
        return 0;
    }
    if (n && std::memcmp(block.Data(), Configuration, n) != 0) {
        std::uint32_t at = 0;
        while (block.Data()[at] == Configuration[at]) ++at;
        LastFailure = {DeviceFailure::Kind::ReadbackDiffers, Path, {}, at};
        return 0;
    }
    Flags |= kFlagConfigValid;
    return 1;
}

}  // namespace quillon
