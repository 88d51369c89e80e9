// SPDX-License-Identifier: MIT
#include "ui/app/BackgroundWork.h"

#include <atomic>
#include <exception>
#include <memory>

namespace quillon::ui {

void RunInBackground(ThreadStarter& threads, Clock& clock, const std::function<void()>& work,
                     const std::function<void()>& onSlow, Clock::Duration patience) {
    // Shared with the thread, so nothing it touches lives in this frame should the wait end early;
    // what the work throws comes back here instead of ending the program on its thread.
    struct Shared {
        std::function<void()> work;
        std::atomic<bool> done{false};
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    shared->work = work;
    const bool started = threads.Start([shared] {
        try {
            shared->work();
        } catch (...) {
            shared->failure = std::current_exception();
        }
        shared->done.store(true, std::memory_order_release);
    });
    if (!started) {
        work();
        return;
    }
    struct JoinOnExit {
        ThreadStarter& threads;
        ~JoinOnExit() { threads.Join(); }
    } join{threads};
    const Clock::Duration start = clock.Now();
    bool told = false;
    while (!shared->done.load(std::memory_order_acquire)) {
        clock.SleepFor(kBackgroundPoll);
        if (!told && onSlow && clock.Now() - start >= patience) {
            told = true;
            onSlow();
        }
    }
    if (shared->failure) std::rethrow_exception(shared->failure);
}

}  // namespace quillon::ui
