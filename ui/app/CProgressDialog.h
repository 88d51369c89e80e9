// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "firmware/ProgressSink.h"
#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/ProgressControl.h"

namespace quillon::ui {

class InputBlocker;

// The window a firmware download runs behind (template 141): modeless, without a close box, one
// bar that the download steps. While it is shown the user can start nothing, here or elsewhere.
class CProgressDialog final : public Dialog, public ProgressSink {
  public:
    static constexpr int kTemplateId = 141;
    static constexpr int IdProgress = 1024;
    static constexpr const char* kCaption = "Download In Progress ...";

    // Owned by the main window, over which it stays while the transfer runs (a click on the main
    // window must not bury it).
    explicit CProgressDialog(Window* owner = nullptr);
    ~CProgressDialog() override;

    ProgressControl& Bar() const { return *bar_; }

    // The download's view of it.
    void Show() override;
    void Close() override;
    void GetRange(int& lower, int& upper) override;
    void SetStep(int step) override;
    int GetPos() override;
    void StepIt() override;

  protected:
    // Enter and Escape must not take the window away while the transfer runs.
    void OnOK() override {}
    void OnCancel() override {}

  private:
    ProgressControl* bar_ = nullptr;
    std::unique_ptr<InputBlocker> blocker_;
};

}  // namespace quillon::ui
