// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

#include "common/Clock.h"

namespace quillon::test {

// A clock whose sleeps only move its own time forward. A wait counts as a sleep of its whole
// length and then only looks whether what it waits on has finished, without blocking.
class FakeClock final : public Clock {
  public:
    Duration Now() override { return Duration(now_.load()); }
    void SleepFor(Duration d) override {
        now_ += d.count();
        sleeps_++;
    }
    bool WaitFor(Duration d, const WaitUpTo& waitUpTo) override {
        SleepFor(d);
        return waitUpTo(Duration(0));
    }
    long long Slept() const { return now_.load(); }
    int Sleeps() const { return sleeps_.load(); }

  private:
    std::atomic<long long> now_{0};
    std::atomic<int> sleeps_{0};
};

}  // namespace quillon::test
