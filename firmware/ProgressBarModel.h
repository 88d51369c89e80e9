// SPDX-License-Identifier: MIT
#pragma once

namespace quillon {

// The arithmetic of a progress control without the drawing: range, step, position, and a step
// that starts over at the lower end when it would pass the upper end. Displays that have no such
// control of their own keep one of these.
class ProgressBarModel {
  public:
    // A progress control starts with the range 0 to 100, a step of 10 and the position at 0.
    ProgressBarModel() = default;
    ProgressBarModel(int lower, int upper) : lower_(lower), upper_(upper), pos_(lower) {}

    int Lower() const { return lower_; }
    int Upper() const { return upper_; }
    int Step() const { return step_; }
    int Pos() const { return pos_; }

    void SetStep(int step) { step_ = step; }
    // Kept inside the range.
    void SetPos(int pos);
    void StepIt();

  private:
    int lower_ = 0;
    int upper_ = 100;
    int step_ = 10;
    int pos_ = 0;
};

}  // namespace quillon
