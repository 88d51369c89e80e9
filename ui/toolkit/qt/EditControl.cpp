// SPDX-License-Identifier: MIT
#include "ui/toolkit/qt/EditControl.h"

#include <QValidator>
#include <algorithm>

namespace quillon::ui {

// Cuts what the user inserts so that the text grows no longer than the limit (or than it already
// was, when the program put in a longer one); deleting is always allowed.
class EditControl::LimitValidator : public QValidator {
  public:
    explicit LimitValidator(EditControl& edit) : QValidator(&edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        if (edit_.programmatic_ || edit_.limit_ <= 0) return Acceptable;
        const int allowed = std::max(edit_.limit_, edit_.lengthBefore_);
        const int excess = static_cast<int>(input.size()) - allowed;
        if (excess > 0) {
            // The inserted characters end at the cursor: drop the last of them.
            const int from = std::max(0, pos - excess);
            input.remove(from, excess);
            pos = from;
        }
        return Acceptable;
    }

  private:
    EditControl& edit_;
};

EditControl::EditControl(QWidget* parent) : QLineEdit(parent) {
    setValidator(new LimitValidator(*this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& t) { lengthBefore_ = static_cast<int>(t.size()); });
}

void EditControl::SetText(const QString& text) {
    programmatic_ = true;
    setText(text);
    programmatic_ = false;
    lengthBefore_ = static_cast<int>(text.size());
}

void EditControl::SetLimit(int maxChars) {
    limit_ = std::max(0, maxChars);
}

}  // namespace quillon::ui
