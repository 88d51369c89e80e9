// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <thread>

namespace quillon {

// Starts the download worker. Tests replace it to run the work at a moment they choose, or to
// refuse to start it.
class ThreadStarter {
  public:
    virtual ~ThreadStarter() = default;

    // Runs `work` on a new thread of normal priority; false (and `work` never runs) when no thread
    // could be started.
    virtual bool Start(std::function<void()> work) = 0;

    // Returns once the thread started last has ended; at once when there is none.
    virtual void Join() = 0;
};

// Real threads.
class StdThreadStarter final : public ThreadStarter {
  public:
    StdThreadStarter() = default;
    ~StdThreadStarter() override;
    StdThreadStarter(const StdThreadStarter&) = delete;
    StdThreadStarter& operator=(const StdThreadStarter&) = delete;

    bool Start(std::function<void()> work) override;
    void Join() override;

  private:
    std::thread thread_;
};

}  // namespace quillon
