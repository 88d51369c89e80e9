// SPDX-License-Identifier: MIT
#pragma once

namespace quillon::ui {

// The caption of the program's message boxes and of its main window.
inline constexpr const char* kApplicationTitle = "Quillon";

}  // namespace quillon::ui
