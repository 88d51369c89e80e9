// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/ProgressControl.h"

#include <algorithm>

namespace quillon::ui {

// Sets up a percentage bar without text, whose steps wrap round while SetPos clamps.
ProgressControl::ProgressControl(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

int ProgressControl::StepIt() {
    const int before = value();
    int next = before + step_;
    // Wrapping drops the overshoot: at 95 a step of 10 moves to 0, not 5, and returns 95.
    if (next > maximum()) next = minimum();
    if (next < minimum()) next = maximum();
    setValue(next);
    return before;
}

void ProgressControl::SetPos(int pos) {
    setValue(std::clamp(pos, minimum(), maximum()));
}

}  // namespace quillon::ui
