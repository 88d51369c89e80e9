#include "config/ApplyChanges.h"

namespace quillon {

int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt) {
    StoreToBlock(values, block);
    block.UpdateChecksum();
    const int result = device.WriteConfiguration(block);
    if (result == 1) {
        prompt.Message(kConfigurationUpdated, MessageIcon::Information);
    } else {
        prompt.Message(kConfigurationWriteFailed, MessageIcon::Error);
    }
    return result;
}

}  // namespace quillon
