// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "common/Result.h"

namespace quillon {

class BridgeDevice;

// Keeps the configuration block a write is about to replace, so that it can be put back. The
// core calls the installed recorder before every configuration write and every firmware
// download; the front ends install one at start-up (the history), tests and the fresh
// simulated set run without.
class WriteRecorder {
  public:
    virtual ~WriteRecorder() = default;
    // A failure says why the block could not be kept; the write is then not made.
    virtual Status Record(const BridgeDevice& device, std::string_view operation) = 0;
};

// The recorder in use, or nullptr. The caller keeps it alive while installed.
void InstallWriteRecorder(WriteRecorder* recorder);
WriteRecorder* InstalledWriteRecorder();

// Records through the installed recorder; a success when none is installed.
Status RecordBeforeWrite(const BridgeDevice& device, std::string_view operation);

}  // namespace quillon
