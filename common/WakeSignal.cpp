// SPDX-License-Identifier: MIT
#include "common/WakeSignal.h"

namespace quillon {

// Set raises one flag under the mutex, and Take and WaitUpTo clear it under the same lock, so
// several settings before a take count as one.
void WakeSignal::Set() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    changed_.notify_all();
    // Called with mutex_ held: a waker that calls back into this signal would deadlock.
    if (waker_) waker_();
}

bool WakeSignal::Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool was = set_;
    set_ = false;
    return was;
}

bool WakeSignal::WaitUpTo(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Testing the flag keeps a spurious wake-up from ending the wait early.
    changed_.wait_for(lock, d, [this] { return set_; });
    const bool was = set_;
    set_ = false;
    return was;
}

void WakeSignal::SetWaker(Waker waker) {
    std::lock_guard<std::mutex> lock(mutex_);
    waker_ = std::move(waker);
}

}  // namespace quillon
