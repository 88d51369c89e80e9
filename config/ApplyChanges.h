#pragma once

#include "common/UserPrompt.h"
#include "config/ConfigBlock.h"
#include "config/WorkingValues.h"
#include "device/BridgeDevice.h"

namespace quillon {

inline constexpr char kConfigurationUpdated[] = "Device configuration updated successfully!";
inline constexpr char kConfigurationWriteFailed[] = "Error writing configuration to device!";

// "Apply Changes" after the values have passed ValidateAll: stores them into the block, gives it
// a fresh checksum, writes it to the bridge with read-back, and tells the user the outcome (a
// failure with the reason the bridge's LastFailure gives on the line below).
// Returns WriteConfiguration's result. The block keeps the stored values either way.
int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt);

}  // namespace quillon
