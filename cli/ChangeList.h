// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "config/ConfigBlock.h"

namespace quillon::cli {

// One line per field that differs between the bridge's block and the block a write would give
// it ("  Startup wait time: 5 seconds -> 9 seconds"), in the words `show` uses, texts escaped.
// Returns the number of lines; 0 when the blocks are the same byte for byte.
int PrintBlockChanges(std::ostream& out, const ConfigBlock& before, const ConfigBlock& after);

}  // namespace quillon::cli
