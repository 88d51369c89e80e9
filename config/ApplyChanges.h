// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/FileLock.h"
#include "common/UserPrompt.h"
#include "config/ConfigBlock.h"
#include "config/EditorValidation.h"
#include "config/WorkingValues.h"
#include "device/BridgeDevice.h"

namespace quillon {

inline constexpr char kConfigurationUpdated[] = "Device configuration updated successfully!";
inline constexpr char kConfigurationWriteFailed[] = "Error writing configuration to device!";

// The question before a write built on a block whose stored checksum does not match its bytes.
inline constexpr char kBadChecksumQuestion[] =
    "The configuration read from the bridge does not match its own checksum: part of it may not "
    "have arrived, or the bridge holds damaged settings.\n\n"
    "Writing now gives those bytes a new checksum, and the bridge keeps them as they are.\n\n"
    "Write the configuration anyway?";

// Said as the editor opens on a block whose stored checksum does not match its bytes.
inline constexpr char kBadChecksumNote[] =
    "The configuration read from this bridge does not match its own checksum: part of it may not "
    "have arrived, or the bridge holds damaged settings. Check the values before applying changes; "
    "Quillon asks before it writes on top of them.";

// The editor's offer after a write found the bridge changed since the editor read it.
inline constexpr char kReloadChangedQuestion[] =
    "Another program changed the bridge's configuration since this editor read it; nothing was "
    "written.\n\n"
    "Show what the bridge holds now? The changes made in this editor are then discarded.";

// What a front end adds around a configuration write.
class WriteHooks {
  public:
    virtual ~WriteHooks() = default;
    // The new block is built; false stops before anything is recorded or written.
    virtual bool BeforeWrite(const ConfigBlock& next);
    // The change is built on a block whose stored checksum does not match its bytes: true when
    // the user agrees to write anyway. Asks `prompt` (OK/Cancel) unless a front end decides.
    virtual bool AcceptBadChecksum(UserPrompt& prompt);
    // Runs the write (a front end may hold its signals meanwhile).
    virtual void DuringWrite(const std::function<void()>& write);
    // How long the bridge's lock is waited for, and who hears of the wait.
    virtual LockWait BridgeLockWait();
};

enum class WriteStatus { Stopped, NotRecorded, Written, Failed, Changed };

// Every configuration write: the user's consent when `basis` (the block the change was built on)
// fails its checksum, then WriteConfiguration's transaction (lock, identity, a fresh read compared
// with `basis`, the history record under `operation`, write, read-back), then the outcome told to
// the user: the system's own words, with the reason the bridge's LastFailure gives below a failure.
// When the bridge changed since `basis` was read, nothing is written (Changed) and the bridge's
// Configuration holds what it holds now; when the record cannot be made, nothing is written
// (NotRecorded).
WriteStatus WriteConfigurationChange(BridgeDevice& device, const ConfigBlock& next, const std::uint8_t* basis,
                                     std::string_view operation, UserPrompt& prompt, WriteHooks& hooks);

// "Apply Changes" after the values have passed ValidateAll: stores them into the block, gives it
// a fresh checksum and goes through WriteConfigurationChange against `basis`. The block keeps the
// stored values either way.
WriteStatus ApplyChanges(const WorkingValues& values, ConfigBlock& block, const std::uint8_t* basis,
                         BridgeDevice& device, UserPrompt& prompt, WriteHooks& hooks);
// The same with no hooks, built on what the bridge's record holds: 1 when the bridge holds the
// block afterwards, else 0.
int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt);

struct ApplyResult {
    ValidationResult validation;               // a failure: its message was shown, nothing stored
    WriteStatus write = WriteStatus::Stopped;  // after a pass

    bool Written() const { return write == WriteStatus::Written; }
};

// "Apply Changes" whole: ValidateAll with the chosen text sources (its message shown on a
// failure, nothing stored or written), then ApplyChanges against `basis`.
ApplyResult ValidateAndApply(WorkingValues& values, const TextSources& sources, ConfigBlock& block,
                             const std::uint8_t* basis, BridgeDevice& device, UserPrompt& prompt,
                             WriteHooks& hooks);

// ValidateAll with its message shown on a failure; on a pass, the values stored into `block` with a
// fresh checksum. What ValidateAndApply does before the write, for a look at the result.
ValidationResult StageChanges(WorkingValues& values, const TextSources& sources, ConfigBlock& block,
                              UserPrompt& prompt);

}  // namespace quillon
