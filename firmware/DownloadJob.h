#pragma once

#include <atomic>
#include <cstdint>

#include "device/BridgeDevice.h"
#include "device/ScsiTransport.h"

namespace quillon {

// What the waiting thread hands the worker. It is filled completely before the worker starts and
// not touched while it runs; the worker writes `result` and `diagnostics`, then sets `done`.
struct DownloadJob {
    BridgeDevice* Device = nullptr;
    const std::uint8_t* Image = nullptr;
    std::uint32_t Length = 0;
    std::atomic<bool> Done{false};
    std::atomic<int> Result{0};
    ScsiDiagnostics Diagnostics;  // of the WRITE BUFFER; read only after Done is seen set

    // Done, read with acquire so Result and Diagnostics are the worker's final ones.
    bool IsDone() const { return Done.load(std::memory_order_acquire); }
};

// Runs on the worker thread: sends the job's image to its bridge. Returns 0.
int FirmwareDownloadWorker(DownloadJob& job);

}  // namespace quillon
