// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "ui/toolkit/Dialog.h"
#include "ui/toolkit/ModalRunner.h"

namespace quillon::ui::testing {

// Plays one queued script per modal dialog, in the order the dialogs open, instead of an event loop.
// A script gets the dialog after its initialisation and acts as the user would (dlg.Type(...),
// dlg.Choose(...), dlg.Click(1)); the dialog's code runs synchronously. A dialog opened from inside
// a script (a sub-dialog) takes the next script. The run answers the dialog's result, or -1 when the
// script left it open or no script was queued.
class ScriptedModalRunner final : public ModalRunner {
  public:
    using Script = std::function<void(Dialog&)>;

    void Then(Script script) { scripts_.push_back(std::move(script)); }

    int RunModal(Dialog& dialog) override {
        ran_.push_back(dialog.TemplateId());
        if (scripts_.empty()) {
            ++unscripted_;
            return -1;
        }
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        script(dialog);
        return dialog.IsEnded() ? dialog.Result() : -1;
    }

    // Template ids of the dialogs run, in order.
    const std::vector<int>& Ran() const { return ran_; }
    int Unscripted() const { return unscripted_; }
    bool AllPlayed() const { return scripts_.empty(); }

  private:
    std::deque<Script> scripts_;
    std::vector<int> ran_;
    int unscripted_ = 0;
};

}  // namespace quillon::ui::testing
