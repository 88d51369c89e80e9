// SPDX-License-Identifier: MIT
#pragma once

#include <QProgressBar>

namespace quillon::ui {

// A progress bar that steps as the Windows one does: a new bar runs 0..100 at position 0 with a step
// of 10, and a step that would pass the upper end starts again from the lower end.
class ProgressControl : public QProgressBar {
  public:
    explicit ProgressControl(QWidget* parent = nullptr);

    void SetStep(int step) { step_ = step; }
    int Step() const { return step_; }

    // Advances by one step; returns the position before it.
    int StepIt();

    // Moves to pos, kept within the range.
    void SetPos(int pos);
    int Pos() const { return value(); }
    int Lower() const { return minimum(); }
    int Upper() const { return maximum(); }

  private:
    int step_ = 10;
};

}  // namespace quillon::ui
