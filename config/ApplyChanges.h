#pragma once

#include <string>
#include <string_view>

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
// Before the write, the block being replaced is recorded (WriteRecorder); when it cannot be, the
// user is told why and nothing is written (result 0).
int ApplyChanges(const WorkingValues& values, ConfigBlock& block, BridgeDevice& device, UserPrompt& prompt);

// The verified write every configuration change goes through: records the block being replaced
// under `operation`, then WriteConfiguration. 0 with `error` set when the record failed (nothing
// written); otherwise WriteConfiguration's result.
int RecordAndWriteConfiguration(BridgeDevice& device, const ConfigBlock& block, std::string_view operation,
                                std::string* error);

// Tells the user how a configuration write ended: the system's own words, and below a failure's
// the reason the bridge's LastFailure gives, when the core knows one.
void ReportConfigurationWrite(int result, const BridgeDevice& device, UserPrompt& prompt);

}  // namespace quillon
