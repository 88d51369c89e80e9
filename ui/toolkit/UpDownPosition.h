// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <optional>

namespace quillon::ui {

// The position rules of an up-down control, as the Windows control keeps them; both back ends'
// controls hold one and bring only how the buddy's text is read and written.
class UpDownPosition {
  public:
    // The first value is the bottom (the down arrow's end), the second the top; either may be the
    // greater. A new control has the Windows default, 100 at the bottom and 0 at the top.
    void SetRange(int lower, int upper) {
        lower_ = lower;
        upper_ = upper;
    }
    int Lower() const { return lower_; }
    int Upper() const { return upper_; }

    // Keeps pos within the range and returns what was kept.
    int Set(int pos) {
        pos_ = Clamp(pos);
        return pos_;
    }
    int Last() const { return pos_; }

    // The buddy's number when it is one within the range (which then becomes the position), else the
    // last position.
    int Current(std::optional<int> buddy) const {
        if (buddy && Clamp(*buddy) == *buddy) pos_ = *buddy;
        return pos_;
    }

    // One step from the buddy's number (or the last position) towards the top (+1) or the bottom
    // (-1); a number outside the range is first brought into it.
    int StepFrom(std::optional<int> buddy, int towardsTop) const {
        const int current = buddy.value_or(pos_);
        const int direction = upper_ >= lower_ ? 1 : -1;
        return Clamp(current + towardsTop * direction);
    }

  private:
    int Clamp(int value) const {
        return std::clamp(value, std::min(lower_, upper_), std::max(lower_, upper_));
    }

    int lower_ = 100;
    int upper_ = 0;
    mutable int pos_ = 0;
};

}  // namespace quillon::ui
