// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <optional>

#include "ui/toolkit/UpDownPosition.h"

class QLineEdit;
class QToolButton;

namespace quillon::ui {

// Two arrow buttons that step a number within a range and keep it as decimal text in a buddy edit,
// as the Windows up-down control does. Qt has nothing like it: QSpinBox owns its edit, while here the
// edit is a control of its own that can be disabled while the arrows still work.
class UpDownControl : public QWidget {
  public:
    explicit UpDownControl(QWidget* parent = nullptr);

    // The edit that shows the position. With alignRight the control moves to the buddy's right edge,
    // takes the buddy's height, and the buddy gives up the control's width.
    void SetBuddy(QLineEdit* buddy, bool alignRight);
    QLineEdit* Buddy() const { return buddy_; }

    // Whether Up and Down pressed in the buddy (or in this control) step the position.
    void SetArrowKeys(bool on) { arrowKeys_ = on; }

    // The range as Windows takes it: the first value is the bottom (the down arrow's end), the second
    // the top, and either may be the greater. Setting the range moves neither position nor text.
    // A new control has the Windows default, 100 at the bottom and 0 at the top.
    void SetRange(int lower, int upper) { position_.SetRange(lower, upper); }
    int Lower() const { return position_.Lower(); }
    int Upper() const { return position_.Upper(); }

    // Moves to pos, kept within the range, and writes it into the buddy.
    void SetPos(int pos);

    // The buddy's number when it holds one within the range (which then becomes the position), else
    // the last position.
    int Pos() const;

    // One step towards the top or the bottom, starting from the number in the buddy; a number outside
    // the range is first brought into it. The arrows and keys do just this.
    void StepUp() { Step(1); }
    void StepDown() { Step(-1); }

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Step(int towardsTop);
    std::optional<int> ReadBuddy() const;
    void WriteBuddy();

    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    UpDownPosition position_;
    bool arrowKeys_ = true;
};

}  // namespace quillon::ui
