// SPDX-License-Identifier: MIT
#pragma once

namespace quillon::ui {

class Dialog;

// Runs a dialog modally and answers how it ended. The program's runner enters the dialog's own event
// loop; tests put in a runner that plays a script against the dialog instead, with no event loop,
// timers or waiting.
class ModalRunner {
  public:
    virtual ~ModalRunner() = default;
    // The dialog has been initialised (its values shown) when this is called.
    virtual int RunModal(Dialog& dialog) = 0;
};

// The real one: the dialog's exec().
class ExecModalRunner final : public ModalRunner {
  public:
    int RunModal(Dialog& dialog) override;
};

}  // namespace quillon::ui
