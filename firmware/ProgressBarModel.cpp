// SPDX-License-Identifier: MIT
#include "firmware/ProgressBarModel.h"

#include <algorithm>

namespace quillon {

// Keeps a progress position within its range: SetPos clamps, StepIt wraps.
void ProgressBarModel::SetPos(int pos) {
    pos_ = std::clamp(pos, lower_, upper_);
}

void ProgressBarModel::StepIt() {
    // Widened against int overflow; 100 plus 10 passes an upper end of 100 and wraps.
    const long long next = static_cast<long long>(pos_) + step_;
    if (next > upper_) {
        pos_ = lower_;
    } else if (next < lower_) {
        pos_ = upper_;
    } else {
        pos_ = static_cast<int>(next);
    }
}

}  // namespace quillon
