// SPDX-License-Identifier: MIT
#pragma once

#include "common/FileLock.h"
#include "config/ApplyChanges.h"

namespace quillon::ui {

// A configuration write from the UI thread: another program's write to the same bridge fails
// this one at once, with the reason below the message, instead of freezing the window while it
// lasts.
class UiThreadWrite final : public WriteHooks {
  public:
    LockWait BridgeLockWait() override { return WithoutWaiting(); }
};

}  // namespace quillon::ui
