// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>

namespace quillon::ui {

// A group box drawn the Windows way: the frame's top line runs through the middle of the title.
// (Qt's styles put the title above the frame, which eats the room the templates give the first
// row of controls inside it.) It is only a picture: it holds no controls and takes no clicks.
class GroupBoxControl : public QGroupBox {
  public:
    explicit GroupBoxControl(const QString& title, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillon::ui
