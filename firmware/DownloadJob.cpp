// SPDX-License-Identifier: MIT
#include "firmware/DownloadJob.h"

#include <chrono>
#include <exception>
#include <string>

namespace quillon {

DownloadJob::DownloadJob(BridgeDevice& device, std::vector<std::uint8_t> image, LockWait wait)
    : device_(device), image_(std::move(image)), wait_(std::move(wait)), answer_(promise_.get_future()) {}

void DownloadJob::Run() {
    FirmwareWriteResult result;
    // Whatever goes wrong on the worker is this download's failure, never the program's end; and
    // the waiting side always gets its answer.
    std::string internal;
    try {
        result.Result = device_.WriteFirmware(image_.data(), static_cast<std::uint32_t>(image_.size()),
                                              &result.Diagnostics, wait_);
    } catch (const std::exception& e) {
        internal = e.what();
    } catch (...) {
        internal = "unknown exception";
    }
    if (!internal.empty()) {
        result.Result = 0;
        device_.LastFailure = {DeviceFailure::Kind::Internal, device_.Path, {}, 0, internal};
    }
    promise_.set_value(std::move(result));
    finished_.Set();
}

bool DownloadJob::IsDone() {
    // Outcome's get() leaves the future without shared state, so the kept outcome is tested first;
    // waiting on the future after that would be invalid.
    return outcome_ || answer_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool DownloadJob::WaitFor(Clock& clock, Clock::Duration limit) {
    if (IsDone()) return true;
    // The signal is taken by the wait it ends; the answer stays ready for every later look.
    return clock.WaitForSignal(limit, finished_) || IsDone();
}

const FirmwareWriteResult& DownloadJob::Outcome() {
    // get() works only once per future, so later calls return the kept result.
    if (!outcome_) outcome_ = answer_.get();
    return *outcome_;
}

int FirmwareDownloadWorker(DownloadJob& job) {
    job.Run();
    return 0;
}

}  // namespace quillon
