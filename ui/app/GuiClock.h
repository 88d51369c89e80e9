// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "common/Clock.h"

namespace quillon::ui {

// A clock whose waits keep the windows alive. A wait for a signal (a scan, which sets it when a probe
// ends and when it is done; a firmware transfer, when it ends) sleeps in the toolkit's own event
// wait, which the signal ends, so the windows repaint and nothing is looked at before something
// happened. Sleeps, and waits on something that cannot wake the event loop, are cut into short
// slices with the pending window events handled between them, so the progress bar moves. What the user may do
// meanwhile is the business of an InputBlocker, not of the clock.
class GuiClock final : public Clock {
  public:
    static constexpr Duration kSlice{10};

    // `base` tells the time and sleeps the slices.
    explicit GuiClock(Clock& base = SystemClock::Instance(), Duration slice = kSlice);

    Duration Now() override { return base_.Now(); }
    void SleepFor(Duration d) override;
    // Waits in slices too, so a worker's end is seen within one slice while the windows stay alive.
    bool WaitFor(Duration d, const WaitUpTo& waitUpTo) override;
    // Handles window events until `signal` is set or `d` has passed, sleeping in between.
    bool WaitForSignal(Duration d, WakeSignal& signal) override;

  private:
    // Handles the pending window events, then lets `slice` spend at most one slice of the base's
    // time, until `d` has passed (false) or `slice` says the wait is over (true).
    bool InSlices(Duration d, const std::function<bool(Duration)>& slice);

    Clock& base_;
    Duration slice_;
};

}  // namespace quillon::ui
