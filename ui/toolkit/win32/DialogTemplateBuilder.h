// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "ui/toolkit/DialogTemplate.h"

namespace quillon::ui {

// The template as the Windows dialog manager reads it: one DLGTEMPLATEEX with its items, in dialog
// units, DWORD-aligned, ready for CreateDialogIndirectParam. Lists are filled after creation.
std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& tmpl);

}  // namespace quillon::ui
