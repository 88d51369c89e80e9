// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "ui/toolkit/DialogFontSize.h"
#include "ui/toolkit/DialogTemplate.h"

namespace quillon::ui {

// The template as the Windows dialog manager reads it: one DLGTEMPLATEEX with its items, in dialog
// units, DWORD-aligned, ready for CreateDialogIndirectParam. Lists are filled after creation. The
// font's size is the template's on a desktop whose message font is `desktopPoints` big
// (DialogFontPoints): the dialog manager derives the dialog units from that font, so a larger
// desktop font gives a proportionally larger layout, exact to the template's units.
std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& tmpl,
                                               double desktopPoints = DesktopFontPoints());

}  // namespace quillon::ui
