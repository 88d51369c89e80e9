#pragma once

#include <atomic>

#include "common/Clock.h"

namespace quillon::test {

// A clock whose sleeps only move its own time forward.
class FakeClock final : public Clock {
  public:
    Duration Now() override { return Duration(now_.load()); }
    void SleepFor(Duration d) override {
        now_ += d.count();
        sleeps_++;
    }
    long long Slept() const { return now_.load(); }
    int Sleeps() const { return sleeps_.load(); }

  private:
    std::atomic<long long> now_{0};
    std::atomic<int> sleeps_{0};
};

}  // namespace quillon::test
