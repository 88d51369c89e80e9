// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace quillon {

// Set by any thread, taken by the one thread that waits for it: the waiter wakes as soon as it is
// set instead of looking now and then. A setting stays until it is taken, so one made before the
// wait began ends the wait at once.
class WakeSignal {
  public:
    using Waker = std::function<void()>;

    // Any thread.
    void Set();
    // Takes a setting without waiting; true when there was one.
    bool Take();
    // Blocks at most `d` until set, then takes the setting; true when there was one.
    bool WaitUpTo(std::chrono::milliseconds d);
    // While installed, Set also calls `waker` (under the signal's lock, so it is never called once
    // uninstalled): a waiter that sleeps in something else, a window event loop, is woken there.
    void SetWaker(Waker waker);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
    Waker waker_;
};

}  // namespace quillon
