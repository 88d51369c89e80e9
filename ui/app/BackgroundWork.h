// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

#include "common/Clock.h"
#include "firmware/ThreadStarter.h"

namespace quillon::ui {

// How long work may run before the user is shown that something is going on; shorter work would
// only flash a notice.
inline constexpr Clock::Duration kBackgroundPatience{300};
// How often the waiting thread looks whether the work is done.
inline constexpr Clock::Duration kBackgroundPoll{20};

// Runs `work` on a thread of its own and waits for it here, sleeping through `clock` (a GuiClock
// keeps the windows painted meanwhile). `onSlow`, when given, runs once on this thread as soon as
// the work has taken `patience` or more. When no thread can be started the work runs here.
void RunInBackground(ThreadStarter& threads, Clock& clock, const std::function<void()>& work,
                     const std::function<void()>& onSlow = {},
                     Clock::Duration patience = kBackgroundPatience);

}  // namespace quillon::ui
