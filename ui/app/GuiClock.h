#pragma once

#include <chrono>

#include "common/Clock.h"

namespace quillon::ui {

// A clock whose sleeps keep the windows alive: the user-interface thread waits for a worker in
// sleeps (the firmware transfer, a scan), and each sleep is cut into short slices with the pending
// window events handled between them, so windows repaint and the progress bar moves. What the user
// may do meanwhile is the business of an InputBlocker, not of the clock.
class GuiClock final : public Clock {
  public:
    static constexpr Duration kSlice{10};

    // `base` tells the time and sleeps the slices.
    explicit GuiClock(Clock& base = SystemClock::Instance(), Duration slice = kSlice);

    Duration Now() override { return base_.Now(); }
    void SleepFor(Duration d) override;

  private:
    Clock& base_;
    Duration slice_;
};

}  // namespace quillon::ui
