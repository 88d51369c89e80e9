// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace quillon::ui {

class CQuillonApp;

// Draws every window and dialog of the program into PNG files in `dir` (created when missing), for
// looking at the layouts without a desktop: the main window as started and with no bridge, the
// About box, the scanning notice, the progress window, the firmware messages and the editing
// dialogs.
// Returns the number of pictures that could not be written.
int RenderWindows(CQuillonApp& app, const std::string& dir);

}  // namespace quillon::ui
