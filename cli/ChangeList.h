// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "config/ConfigBlock.h"

namespace quillon::cli {

// The change list (BlockChangeLines, config/BlockChanges.h) between the bridge's block and the
// block a write would give it, a line each, indented ("  Startup wait time: 5 seconds -> 9
// seconds"), control characters escaped. Returns the number of lines; 0 when the blocks are the
// same byte for byte.
int PrintBlockChanges(std::ostream& out, const ConfigBlock& before, const ConfigBlock& after);

}  // namespace quillon::cli
