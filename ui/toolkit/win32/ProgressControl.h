// SPDX-License-Identifier: MIT
#pragma once

struct HWND__;

namespace quillon::ui {

// The Windows progress bar (msctls_progress32) of a dialog, by its handle: a new bar runs 0..100 at
// position 0 with a step of 10, and a step that would pass the upper end starts again from the lower.
class ProgressControl {
  public:
    explicit ProgressControl(HWND__* hwnd) : hwnd_(hwnd) {}

    void SetStep(int step);
    int Step() const { return step_; }
    // Advances by one step; returns the position before it.
    int StepIt();
    void SetPos(int pos);
    int Pos() const;
    int Lower() const;
    int Upper() const;
    HWND__* Handle() const { return hwnd_; }

  private:
    HWND__* hwnd_;
    int step_ = 10;
};

}  // namespace quillon::ui
