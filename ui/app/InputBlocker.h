// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace quillon::ui {

// While one lives, what the user does to any window of the program (clicks, keys, the wheel) is
// dropped; windows that must not be closed meanwhile ask Active() when they are. The windows keep painting
// while a worker runs, so their events are handled; input must not start a command in the middle (and it must
// not be kept for later either, or a click made during a download would run once the download ends).
// Each back end drops the input its own way (an application event filter; a message hook).
class InputBlocker final {
  public:
    InputBlocker();
    ~InputBlocker();
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    // Whether a blocker is in place now.
    static bool Active();

  private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace quillon::ui
