#include "config/ApplyChanges.h"

namespace quillon {

int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt) {
    StoreToBlock(values, block);
    block.UpdateChecksum();
    const int result = device.WriteConfiguration(block);
    if (result == 1) {
        prompt.Message(kConfigurationUpdated, MessageIcon::Information);
    } else {
        // The system's own words first; below them why, as far as the core knows.
        const std::string why = DescribeDeviceFailure(device.LastFailure);
        prompt.Message(why.empty() ? std::string(kConfigurationWriteFailed)
                                   : std::string(kConfigurationWriteFailed) + "\n" + why,
                       MessageIcon::Error);
    }
    return result;
}

}  // namespace quillon
