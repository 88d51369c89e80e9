// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "device/BridgeDevice.h"

namespace quillon::ui {

// Pictures of the three editing dialogs as they open over a bridge's configuration, for looking at
// their layout without a desktop: config-editor.png, advanced-options.png and raid-config.png in
// `dir` (which must exist). Nothing is written to the bridge. False when the bridge holds no valid
// configuration or a picture cannot be saved.
bool RenderEditingDialogs(BridgeDevice& bridge, const std::string& dir);

// The same over a sample bridge that shows every kind of state: the vendor text from the block and
// the model texts from the drives, a user-defined Chip ID Hi, a span of two drives.
bool RenderEditingDialogs(const std::string& dir);

}  // namespace quillon::ui
