// SPDX-License-Identifier: MIT
#include "ui/app/BackgroundWork.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace quillon::ui {

void RunInBackground(ThreadStarter& threads, Clock& clock,
                     const std::function<void(const std::function<void()>& news)>& work,
                     const WhileWaiting& meanwhile) {
    // Shared with the thread, so nothing it touches lives in this frame should the wait end early;
    // what the work throws comes back here instead of ending the program on its thread.
    struct Shared {
        std::function<void(const std::function<void()>&)> work;
        std::atomic<bool> done{false};
        std::exception_ptr failure;
        WakeSignal wake;
    };
    auto shared = std::make_shared<Shared>();
    shared->work = work;
    const bool started = threads.Start([shared] {
        try {
            shared->work([shared] { shared->wake.Set(); });
        } catch (...) {
            shared->failure = std::current_exception();
        }
        shared->done.store(true, std::memory_order_release);
        shared->wake.Set();
    });
    if (!started) {
        // Here, news has nobody to wake: the caller takes up what is left once the work is done.
        work([] {});
        return;
    }
    struct JoinOnExit {
        ThreadStarter& threads;
        ~JoinOnExit() { threads.Join(); }
    } join{threads};
    const Clock::Duration start = clock.Now();
    bool told = !meanwhile.onSlow;
    while (!shared->done.load(std::memory_order_acquire)) {
        const Clock::Duration waited = clock.Now() - start;
        const Clock::Duration upTo =
            told ? kBackgroundLongestWait : std::max(Clock::Duration(0), meanwhile.patience - waited);
        const bool woken = clock.WaitForSignal(upTo, shared->wake);
        if (shared->done.load(std::memory_order_acquire)) break;
        if (woken && meanwhile.onNews) meanwhile.onNews();
        if (!told && clock.Now() - start >= meanwhile.patience) {
            told = true;
            meanwhile.onSlow();
        }
    }
    if (shared->failure) std::rethrow_exception(shared->failure);
}

void RunInBackground(ThreadStarter& threads, Clock& clock, const std::function<void()>& work,
                     const std::function<void()>& onSlow, Clock::Duration patience) {
    RunInBackground(
        threads, clock, [&work](const std::function<void()>&) { work(); },
        WhileWaiting{onSlow, patience, {}});
}

}  // namespace quillon::ui
