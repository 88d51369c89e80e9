// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "common/Clock.h"
#include "common/FileLock.h"
#include "common/WakeSignal.h"
#include "device/BridgeDevice.h"
#include "device/ScsiTransport.h"

namespace quillon {

// How the worker's WRITE BUFFER ended.
struct FirmwareWriteResult {
    int Result = 0;               // 1 when the bridge took the image
    ScsiDiagnostics Diagnostics;  // of the WRITE BUFFER
};

// What the waiting thread hands the worker, and the worker's answer. It is filled completely
// before the worker starts and not touched while it runs; the answer travels through a future, so
// whoever sees the job finished also sees its final result, its diagnostics and the device's
// LastFailure.
class DownloadJob {
  public:
    // `image`: the bytes to send, all of them; the job keeps them for as long as the worker may run.
    // `wait`: how the worker waits for the bridge's lock (its note is called on the worker).
    DownloadJob(BridgeDevice& device, std::vector<std::uint8_t> image, LockWait wait = LockWait());

    // The worker's side: sends the image to the bridge, then makes the answer ready. Once.
    void Run();

    // True once Run has finished; never blocks.
    bool IsDone();

    // Waits at most `limit` of `clock`'s time for Run to finish; true once it has. Run's end wakes
    // the wait (in a window's event loop too), so nothing looks at the worker in between.
    bool WaitFor(Clock& clock, Clock::Duration limit);

    // The answer; only once IsDone or WaitFor has said true.
    const FirmwareWriteResult& Outcome();

  private:
    BridgeDevice& device_;
    const std::vector<std::uint8_t> image_;
    const LockWait wait_;
    std::promise<FirmwareWriteResult> promise_;
    std::future<FirmwareWriteResult> answer_;
    std::optional<FirmwareWriteResult> outcome_;
    WakeSignal finished_;  // set once the answer is ready
};

// Runs on the worker thread: sends the job's image to its bridge. Returns 0.
int FirmwareDownloadWorker(DownloadJob& job);

}  // namespace quillon
