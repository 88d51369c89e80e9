// SPDX-License-Identifier: MIT
#pragma once

namespace quillon::ui {

// Tells the toolkit which program this is (its name and icon, for the desktop's window lists);
// the Windows program carries both in its resources, so there it does nothing.
void AnnounceProgram();

}  // namespace quillon::ui
