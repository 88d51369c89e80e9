// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "ui/toolkit/UpDownPosition.h"

struct HWND__;

namespace quillon::ui {

// The Windows up-down control (msctls_updown32) of a dialog, by its handle. The dialog manager gives
// it its buddy, the control before it in the template.
class UpDownControl {
  public:
    explicit UpDownControl(HWND__* hwnd) : hwnd_(hwnd) {}

    // The first value is the bottom (the down arrow's end), the second the top; either may be the
    // greater. Setting the range moves neither position nor text.
    void SetRange(int lower, int upper);
    int Lower() const { return position_.Lower(); }
    int Upper() const { return position_.Upper(); }
    // Moves to pos, kept within the range, and writes it into the buddy.
    void SetPos(int pos);
    // The buddy's number when it holds one within the range, else the last position.
    int Pos() const;
    // One step towards the top or the bottom, as the arrows do.
    void StepUp() { Step(1); }
    void StepDown() { Step(-1); }
    HWND__* Handle() const { return hwnd_; }

  private:
    void Step(int towardsTop);
    std::optional<int> ReadBuddy() const;

    HWND__* hwnd_;
    UpDownPosition position_;
};

}  // namespace quillon::ui
