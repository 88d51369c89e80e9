// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ui/toolkit/Window.h"

namespace quillon::ui {

// Saves a picture of the window, with a plain frame and its caption, as a PNG file; false when it
// cannot be written. For looking at layouts without a desktop.
bool SaveWindowPicture(Window& window, const std::string& path);

}  // namespace quillon::ui
