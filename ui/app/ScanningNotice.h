// SPDX-License-Identifier: MIT
#pragma once

#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// A small window that says the program is looking for bridges, for a start-up scan that takes
// long enough to be noticed: the main window appears only once the scan is done.
class ScanningNotice final : public Dialog {
  public:
    static constexpr const char* kText = "Scanning for bridges...";

    ScanningNotice();

  protected:
    // It goes away when the scan ends, not before.
    void OnOK() override {}
    void OnCancel() override {}
};

}  // namespace quillon::ui
