// SPDX-License-Identifier: MIT
#pragma once

// The entry reader and writer of the configuration text file: our ProfileFile on every platform,
// which builds the new file in memory and replaces it whole. On Windows it agrees with the
// platform's private-profile functions (tests/windows compares them), which write entry by entry
// and leave a mixed file when a save is cut off.
#include "config/ProfileFile.h"

namespace quillon {

using PlatformProfileStore = ProfileFile;

}  // namespace quillon
