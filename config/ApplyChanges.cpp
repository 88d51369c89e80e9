#include "config/ApplyChanges.h"

#include <string>

#include "device/WriteRecorder.h"

namespace quillon {
namespace {

ValidationResult ValidateShown(WorkingValues& values, const TextSources& sources, UserPrompt& prompt) {
    const ValidationResult valid = ValidateAll(values, sources);
    if (!valid) prompt.Message(valid.message, MessageIcon::Error);
    return valid;
}

void StoreWithChecksum(const WorkingValues& values, ConfigBlock& block) {
    StoreToBlock(values, block);
    block.UpdateChecksum();
}

}  // namespace

bool WriteHooks::BeforeWrite(const ConfigBlock&) {
    return true;
}

void WriteHooks::DuringWrite(const std::function<void()>& recordAndWrite) {
    recordAndWrite();
}

WriteStatus WriteConfigurationChange(BridgeDevice& device, const ConfigBlock& next,
                                     std::string_view operation, UserPrompt& prompt, WriteHooks& hooks) {
    if (!hooks.BeforeWrite(next)) return WriteStatus::Stopped;
    bool recorded = false;
    std::string why;
    int result = 0;
    hooks.DuringWrite([&] {
        recorded = RecordBeforeWrite(device, operation, &why);
        if (recorded) result = device.WriteConfiguration(next);
    });
    if (!recorded) {
        prompt.Message("The configuration was not written: " + why, MessageIcon::Error);
        return WriteStatus::NotRecorded;
    }
    if (result == 1) {
        prompt.Message(kConfigurationUpdated, MessageIcon::Information);
        return WriteStatus::Written;
    }
    const std::string reason = DescribeDeviceFailure(device.LastFailure);
    prompt.Message(reason.empty() ? std::string(kConfigurationWriteFailed)
                                  : std::string(kConfigurationWriteFailed) + "\n" + reason,
                   MessageIcon::Error);
    return WriteStatus::Failed;
}

WriteStatus ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device,
                         UserPrompt& prompt, WriteHooks& hooks) {
    StoreWithChecksum(values, block);
    return WriteConfigurationChange(device, block, "configuration", prompt, hooks);
}

int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt) {
    WriteHooks none;
    return ApplyChanges(values, block, device, prompt, none) == WriteStatus::Written ? 1 : 0;
}

ValidationResult StageChanges(WorkingValues& values, const TextSources& sources, ConfigBlock& block,
                              UserPrompt& prompt) {
    const ValidationResult valid = ValidateShown(values, sources, prompt);
    if (valid) StoreWithChecksum(values, block);
    return valid;
}

ApplyResult ValidateAndApply(WorkingValues& values, const TextSources& sources, ConfigBlock& block,
                             BridgeDevice& device, UserPrompt& prompt, WriteHooks& hooks) {
    ApplyResult r;
    r.validation = ValidateShown(values, sources, prompt);
    if (r.validation) r.write = ApplyChanges(values, block, device, prompt, hooks);
    return r;
}

}  // namespace quillon
