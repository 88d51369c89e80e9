// SPDX-License-Identifier: MIT
#pragma once

namespace quillon {

// The progress window of a firmware download, as the download drives it: a bar with a range, a
// step and a position, stepped like a progress control (a step past the upper end starts again
// at the lower end). The GUI's progress dialog and the CLI's terminal display implement it.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;

    virtual void Show() = 0;
    // Closes and destroys the window; nothing is called after it.
    virtual void Close() = 0;

    virtual void GetRange(int& lower, int& upper) = 0;
    virtual void SetStep(int step) = 0;
    virtual int GetPos() = 0;
    // Advances the position by one step, starting over at the lower end past the upper end.
    virtual void StepIt() = 0;
};

}  // namespace quillon
