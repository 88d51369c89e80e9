// SPDX-License-Identifier: MIT
#include "config/ApplyChanges.h"

#include <string>

#include "common/BlockChecksum.h"
#include "common/UserPrompt.h"

namespace quillon {
namespace {

// Carries edited values through validation, the store into the block and the write to the bridge,
// and turns each outcome into a message and a status. ValidateAndApply chains all three steps,
// StageChanges stops after the store, and WriteConfigurationChange starts from a block that is
// already built. The store does no checking of its own here, so values have to pass validation
// first.
ValidationResult ValidateShown(WorkingValues& values, const TextSources& sources, UserPrompt& prompt) {
    const ValidationResult valid = ValidateAll(values, sources);
    if (!valid) prompt.Message(valid.message, MessageIcon::Error);
    return valid;
}

void StoreWithChecksum(const WorkingValues& values, ConfigBlock& block) {
    StoreToBlock(values, block);
    // Has to follow the store: the checksum covers the stored bytes, and taken earlier it would
    // describe the old ones.
    block.UpdateChecksum();
}

}  // namespace

bool WriteHooks::BeforeWrite(const ConfigBlock&) {
    return true;
}

bool WriteHooks::AcceptBadChecksum(UserPrompt& prompt) {
    return prompt.Confirm(kBadChecksumQuestion);
}

void WriteHooks::DuringWrite(const std::function<void()>& write) {
    write();
}

LockWait WriteHooks::BridgeLockWait() {
    return {};
}

WriteStatus WriteConfigurationChange(BridgeDevice& device, const ConfigBlock& next, const std::uint8_t* basis,
                                     std::string_view operation, UserPrompt& prompt, WriteHooks& hooks) {
    if (!hooks.BeforeWrite(next)) return WriteStatus::Stopped;
    // The question comes up only when the checksum differs, and not at all once BeforeWrite has
    // stopped the write.
    if (StoredChecksumDiffers(basis, ConfigurationSize(device.Chip)) && !hooks.AcceptBadChecksum(prompt))
        return WriteStatus::Stopped;
    int result = 0;
    const LockWait wait = hooks.BridgeLockWait();
    // The lambda captures locals by reference, so DuringWrite has to run it before returning and
    // must not keep it for later.
    hooks.DuringWrite([&] { result = device.WriteConfiguration(next, basis, operation, wait); });
    if (result == 1) {
        prompt.Message(kConfigurationUpdated, MessageIcon::Information);
        return WriteStatus::Written;
    }
    const DeviceFailure& failure = device.LastFailure;
    if (failure.kind == DeviceFailure::Kind::NotRecorded) {
        prompt.Message("The configuration was not written: " + failure.detail, MessageIcon::Error);
        return WriteStatus::NotRecorded;
    }
    const std::string reason = DescribeDeviceFailure(failure);
    prompt.Message(WithReason(kConfigurationWriteFailed, reason), MessageIcon::Error);
    // Changed keeps its own status because the caller can then offer a reload; a read-back
    // mismatch, for one, becomes Failed.
    return failure.kind == DeviceFailure::Kind::Changed ? WriteStatus::Changed : WriteStatus::Failed;
}

WriteStatus ApplyChanges(const WorkingValues& values, ConfigBlock& block, const std::uint8_t* basis,
                         BridgeDevice& device, UserPrompt& prompt, WriteHooks& hooks) {
    StoreWithChecksum(values, block);
    return WriteConfigurationChange(device, block, basis, "configuration", prompt, hooks);
}

int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt) {
    WriteHooks none;
    // Stopped, NotRecorded, Failed and Changed all become 0; a caller that must tell them apart
    // needs the overload with hooks.
    return ApplyChanges(values, block, device.Configuration, device, prompt, none) == WriteStatus::Written
               ? 1
               : 0;
}

ValidationResult StageChanges(WorkingValues& values, const TextSources& sources, ConfigBlock& block,
                              UserPrompt& prompt) {
    const ValidationResult valid = ValidateShown(values, sources, prompt);
    if (valid) StoreWithChecksum(values, block);
    return valid;
}

ApplyResult ValidateAndApply(WorkingValues& values, const TextSources& sources, ConfigBlock& block,
                             const std::uint8_t* basis, BridgeDevice& device, UserPrompt& prompt,
                             WriteHooks& hooks) {
    ApplyResult r;
    r.validation = ValidateShown(values, sources, prompt);
    // After a failed validation `write` stays Stopped, the same value a refusing hook gives, so
    // look at `validation` first.
    if (r.validation) r.write = ApplyChanges(values, block, basis, device, prompt, hooks);
    return r;
}

}  // namespace quillon
