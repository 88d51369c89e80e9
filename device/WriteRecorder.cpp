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

Status RecordBeforeWrite(const BridgeDevice& device, std::string_view operation) {
    WriteRecorder* recorder = g_recorder.load();
    if (recorder == nullptr) return {};
    return recorder->Record(device, operation);
}

}  // namespace quillon
