#include "ui/app/BackgroundWork.h"

#include <atomic>

namespace quillon::ui {

void RunInBackground(ThreadStarter& threads, Clock& clock, const std::function<void()>& work,
                     const std::function<void()>& onSlow, Clock::Duration patience) {
    std::atomic<bool> done{false};
    const bool started = threads.Start([&work, &done] {
        work();
        done.store(true, std::memory_order_release);
    });
    if (!started) {
        work();
        return;
    }
    const Clock::Duration start = clock.Now();
    bool told = false;
    while (!done.load(std::memory_order_acquire)) {
        clock.SleepFor(kBackgroundPoll);
        if (!told && onSlow && clock.Now() - start >= patience) {
            told = true;
            onSlow();
        }
    }
    threads.Join();
}

}  // namespace quillon::ui
