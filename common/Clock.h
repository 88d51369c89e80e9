#pragma once

#include <chrono>
#include <thread>

namespace quillon {

// Time as the program sees it. Tests replace it so nothing waits for real.
class Clock {
  public:
    using Duration = std::chrono::milliseconds;
    virtual ~Clock() = default;
    virtual Duration Now() = 0;
    virtual void SleepFor(Duration d) = 0;
};

// The wall clock of the machine.
class SystemClock final : public Clock {
  public:
    Duration Now() override {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }
    void SleepFor(Duration d) override { std::this_thread::sleep_for(d); }
    static SystemClock& Instance() {
        static SystemClock clock;
        return clock;
    }
};

}  // namespace quillon
