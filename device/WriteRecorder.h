// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace quillon {

class BridgeDevice;

// Keeps the configuration block a write is about to replace, so that it can be put back. The
// core calls the installed recorder before every configuration write and every firmware
// download; the front ends install one at start-up (the history), tests and the fresh
// simulated set run without.
class WriteRecorder {
  public:
    virtual ~WriteRecorder() = default;
    // False (with `error` saying why) when the block could not be kept; the write is then not made.
    virtual bool Record(const BridgeDevice& device, std::string_view operation, std::string* error) = 0;
};

// The recorder in use, or nullptr. The caller keeps it alive while installed.
void InstallWriteRecorder(WriteRecorder* recorder);
WriteRecorder* InstalledWriteRecorder();

// Records through the installed recorder; true when none is installed.
bool RecordBeforeWrite(const BridgeDevice& device, std::string_view operation, std::string* error);

}  // namespace quillon
