// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"

namespace quillon::bench {

// A real clock on which every sleep and wait lasts 1/scale of what was asked: a 2-second command time-out
// passes in 20 ms at scale 100, so hung devices cost real waiting, only less of it.
class ScaledClock final : public Clock {
  public:
    explicit ScaledClock(int scale) : scale_(scale) {}
    Duration Now() override;
    void SleepFor(Duration d) override;
    bool WaitFor(Duration d, const WaitUpTo& waitUpTo) override;

  private:
    int scale_;
};

}  // namespace quillon::bench
