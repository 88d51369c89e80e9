#pragma once

#include <functional>
#include <string_view>

#include "common/UserPrompt.h"
#include "config/ConfigBlock.h"
#include "config/EditorValidation.h"
#include "config/WorkingValues.h"
#include "device/BridgeDevice.h"

namespace quillon {

inline constexpr char kConfigurationUpdated[] = "Device configuration updated successfully!";
inline constexpr char kConfigurationWriteFailed[] = "Error writing configuration to device!";

// What a front end adds around a configuration write.
class WriteHooks {
  public:
    virtual ~WriteHooks() = default;
    // The new block is built; false stops before anything is recorded or written.
    virtual bool BeforeWrite(const ConfigBlock& next);
    // Runs the record and the write (a front end may hold its signals meanwhile).
    virtual void DuringWrite(const std::function<void()>& recordAndWrite);
};

enum class WriteStatus { Stopped, NotRecorded, Written, Failed };

// Every configuration write: records the block being replaced under `operation` (WriteRecorder),
// then WriteConfiguration (identity, write, read-back, compare), then tells the user the outcome:
// the system's own words, with the reason the bridge's LastFailure gives below a failure. When the
// record cannot be made, the user is told why and nothing is written (NotRecorded).
WriteStatus WriteConfigurationChange(BridgeDevice& device, const ConfigBlock& next,
                                     std::string_view operation, UserPrompt& prompt, WriteHooks& hooks);

// "Apply Changes" after the values have passed ValidateAll: stores them into the block, gives it
// a fresh checksum and goes through WriteConfigurationChange. The block keeps the stored values
// either way.
WriteStatus ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device,
                         UserPrompt& prompt, WriteHooks& hooks);
// The same with no hooks: 1 when the bridge holds the block afterwards, else 0.
int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt);

struct ApplyResult {
    ValidationResult validation;               // a failure: its message was shown, nothing stored
    WriteStatus write = WriteStatus::Stopped;  // after a pass

    bool Written() const { return write == WriteStatus::Written; }
};

// "Apply Changes" whole: ValidateAll with the chosen text sources (its message shown on a
// failure, nothing stored or written), then ApplyChanges.
ApplyResult ValidateAndApply(WorkingValues& values, const TextSources& sources, ConfigBlock& block,
                             BridgeDevice& device, UserPrompt& prompt, WriteHooks& hooks);

// ValidateAll with its message shown on a failure; on a pass, the values stored into `block` with a
// fresh checksum. What ValidateAndApply does before the write, for a look at the result.
ValidationResult StageChanges(WorkingValues& values, const TextSources& sources, ConfigBlock& block,
                              UserPrompt& prompt);

}  // namespace quillon
