#pragma once

#include <QObject>

namespace quillon::ui {

// While one lives, what the user does to any window of the program (clicks, keys, the wheel) is
// dropped; windows that must not be closed meanwhile ask Active() when they are. The windows keep painting
// while a worker runs, so their events are handled; input must not start a command in the middle (and it must
// not be kept for later either, or a click made during a download would run once the download ends).
class InputBlocker final : public QObject {
  public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    // Whether a blocker is in place now.
    static bool Active();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quillon::ui
