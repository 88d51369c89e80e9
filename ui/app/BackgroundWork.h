// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "common/Clock.h"
#include "common/WakeSignal.h"
#include "firmware/ThreadStarter.h"

namespace quillon::ui {

// How long work may run before the user is shown that something is going on; shorter work would
// only flash a notice.
inline constexpr Clock::Duration kBackgroundPatience{300};
// The longest single wait once the patience is over: the work wakes the waiting side when it has
// news or is done, so this only bounds each wait.
inline constexpr Clock::Duration kBackgroundLongestWait{1000};

// What the waiting side does while the work runs.
struct WhileWaiting {
    // Runs once as soon as the work has taken `patience` or more and is not done yet.
    std::function<void()> onSlow;
    Clock::Duration patience = kBackgroundPatience;
    // Runs each time the work called the `news` it was given (from any thread), before the work
    // is done: whatever it left for the waiting side is taken up here.
    std::function<void()> onNews;
};

// Runs `work` on a thread of its own and waits for it here, through `clock` (a GuiClock keeps the
// windows painted meanwhile). The wait sleeps until the work is done or calls its `news`; nothing
// is looked at in between. When no thread can be started the work runs here.
void RunInBackground(ThreadStarter& threads, Clock& clock,
                     const std::function<void(const std::function<void()>& news)>& work,
                     const WhileWaiting& meanwhile);

// The same without news.
void RunInBackground(ThreadStarter& threads, Clock& clock, const std::function<void()>& work,
                     const std::function<void()>& onSlow = {},
                     Clock::Duration patience = kBackgroundPatience);

}  // namespace quillon::ui
