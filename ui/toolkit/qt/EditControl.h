// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QString>

namespace quillon::ui {

// A one-line edit whose typing limit works as on Windows: the limit stops the user from typing or
// pasting beyond it, but a text set by the program is kept whole, so that reading it back can refuse
// it. (QLineEdit's maxLength would cut such a text and hide the fault.)
class EditControl : public QLineEdit {
  public:
    explicit EditControl(QWidget* parent = nullptr);

    // Sets the text as the program does: never cut to the limit. Use this, not setText, which
    // applies the limit like typing.
    void SetText(const QString& text);

    // The most characters the user may enter; 0 for no limit.
    void SetLimit(int maxChars);
    int Limit() const { return limit_; }

  private:
    class LimitValidator;
    friend class LimitValidator;

    int limit_ = 0;
    int lengthBefore_ = 0;  // the length before the edit being validated
    bool programmatic_ = false;
};

}  // namespace quillon::ui
