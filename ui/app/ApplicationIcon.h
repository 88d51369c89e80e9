// SPDX-License-Identifier: MIT
#pragma once

namespace quillon::ui {

// Icon 128, the program's picture: the main window's icon and the About box's picture. The Qt
// back end draws it from this SVG resource; the Windows program carries it as icon resource 128.
inline constexpr const char* kApplicationIconResource = ":/icons/quillon.svg";

}  // namespace quillon::ui
