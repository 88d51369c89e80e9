// SPDX-License-Identifier: MIT
#include "ui/app/ProgramIdentity.h"

namespace quillon::ui {

// The program's name and icon are in its resources (VERSIONINFO, icon 128).
void AnnounceProgram() {}

}  // namespace quillon::ui
