// SPDX-License-Identifier: MIT
#pragma once

#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// The About box, template 100: the application's picture, its name and version, the licence, OK.
class CAboutDialog : public Dialog {
  public:
    static constexpr int kTemplateId = 100;
    static constexpr const char* kText = "1394 Configuration Utility for ZOLT-HM7712-C3 VER:1.0";

    explicit CAboutDialog(Window* parent = nullptr);
};

}  // namespace quillon::ui
