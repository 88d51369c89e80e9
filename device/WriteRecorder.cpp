// SPDX-License-Identifier: MIT
#include "device/WriteRecorder.h"

#include <atomic>

namespace quillon {
namespace {

// Holds the process-wide recorder pointer and consults it before a write.
std::atomic<WriteRecorder*> g_recorder{nullptr};

}  // namespace

void InstallWriteRecorder(WriteRecorder* recorder) {
    g_recorder.store(recorder);
}

WriteRecorder* InstalledWriteRecorder() {
    return g_recorder.load();
}

bool RecordBeforeWrite(const BridgeDevice& device, std::string_view operation, std::string* error) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // installs a different recorder meanwhile.
    WriteRecorder* recorder = g_recorder.load();
    return recorder == nullptr || recorder->Record(device, operation, error);
}

}  // namespace quillon
