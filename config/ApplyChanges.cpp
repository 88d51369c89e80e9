#include "config/ApplyChanges.h"

#include "device/WriteRecorder.h"

namespace quillon {

int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt) {
    StoreToBlock(values, block);
    block.UpdateChecksum();
    std::string error;
    const int result = RecordAndWriteConfiguration(device, block, "configuration", &error);
    if (!error.empty()) {
        prompt.Message(error, MessageIcon::Error);
        return 0;
    }
    ReportConfigurationWrite(result, device, prompt);
    return result;
}

void ReportConfigurationWrite(int result, const BridgeDevice& device, UserPrompt& prompt) {
    if (result == 1) {
        prompt.Message(kConfigurationUpdated, MessageIcon::Information);
        return;
    }
    const std::string why = DescribeDeviceFailure(device.LastFailure);
    prompt.Message(why.empty() ? std::string(kConfigurationWriteFailed)
                               : std::string(kConfigurationWriteFailed) + "\n" + why,
                   MessageIcon::Error);
}

int RecordAndWriteConfiguration(BridgeDevice& device, const ConfigBlock& block, std::string_view operation,
                                std::string* error) {
    std::string why;
    if (!RecordBeforeWrite(device, operation, &why)) {
        if (error) *error = "The configuration was not written: " + why;
        return 0;
    }
    return device.WriteConfiguration(block);
}

}  // namespace quillon
