// SPDX-License-Identifier: MIT
#pragma once

namespace quillon::ui {

// Handles the window events waiting now (paints, timers, input an InputBlocker drops) and returns;
// each toolkit's own.
void ProcessWindowEvents();

}  // namespace quillon::ui
