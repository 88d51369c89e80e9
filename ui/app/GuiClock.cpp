// SPDX-License-Identifier: MIT
#include "ui/app/GuiClock.h"

#include <algorithm>

#include "ui/app/WindowEvents.h"

namespace quillon::ui {

// A slice of at least one tick keeps the loop in InSlices from spinning on empty sleeps.
GuiClock::GuiClock(Clock& base, Duration slice) : base_(base), slice_(std::max(slice, Duration(1))) {}

void GuiClock::SleepFor(Duration d) {
    InSlices(d, [this](Duration slice) {
        base_.SleepFor(slice);
        return false;
    });
}

bool GuiClock::WaitFor(Duration d, const WaitUpTo& waitUpTo) {
    // When time runs out, a last check without waiting catches a worker that finished just then.
    return InSlices(d, [&](Duration slice) { return base_.WaitFor(slice, waitUpTo); }) ||
           waitUpTo(Duration(0));
}

bool GuiClock::WaitForSignal(Duration d, WakeSignal& signal) {
    signal.SetWaker(WindowEventWaker());
    struct Uninstall {
        WakeSignal& signal;
        ~Uninstall() { signal.SetWaker(nullptr); }
    } uninstall{signal};
    const Duration end = base_.Now() + d;
    for (;;) {
        ProcessWindowEvents();
        if (signal.Take()) return true;
        const Duration now = base_.Now();
        if (now >= end) return false;
        WaitForWindowEvents(end - now);
    }
}

bool GuiClock::InSlices(Duration d, const std::function<bool(Duration)>& slice) {
    const Duration end = base_.Now() + d;
    for (;;) {
        // Events come before the time check, so even a zero duration handles them once.
        ProcessWindowEvents();
        const Duration now = base_.Now();
        if (now >= end) return false;
        if (slice(std::min(slice_, end - now))) return true;
    }
}

}  // namespace quillon::ui
