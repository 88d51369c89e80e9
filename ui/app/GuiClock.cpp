#include "ui/app/GuiClock.h"

#include <algorithm>

#include "ui/app/WindowEvents.h"

namespace quillon::ui {

GuiClock::GuiClock(Clock& base, Duration slice) : base_(base), slice_(std::max(slice, Duration(1))) {}

void GuiClock::SleepFor(Duration d) {
    const Duration end = base_.Now() + d;
    for (;;) {
        ProcessWindowEvents();
        const Duration now = base_.Now();
        if (now >= end) return;
        base_.SleepFor(std::min(slice_, end - now));
    }
}

}  // namespace quillon::ui
