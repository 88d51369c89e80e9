// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

#include "common/Clock.h"
#include "firmware/ProgressBarModel.h"
#include "firmware/ProgressSink.h"

namespace quillon::cli {

// The download's progress window on a terminal. The image goes in one command, so there is no
// share of bytes to show; it warns once and then shows the time elapsed, rewriting one line.
class TerminalProgress final : public ProgressSink {
  public:
    TerminalProgress(std::ostream& out, Clock& clock) : out_(out), clock_(clock) {}

    void Show() override;
    void Close() override;
    void GetRange(int& lower, int& upper) override;
    void SetStep(int step) override { bar_.SetStep(step); }
    int GetPos() override { return bar_.Pos(); }
    void StepIt() override;

  private:
    void PrintElapsed();

    std::ostream& out_;
    Clock& clock_;
    ProgressBarModel bar_;
    Clock::Duration started_{};
    bool shown_ = false;
};

}  // namespace quillon::cli
