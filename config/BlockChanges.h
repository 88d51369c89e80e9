// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "config/ConfigBlock.h"

namespace quillon {

// What a write would change, one line a field that differs between two blocks, in the field
// table's order: "Startup wait time: 5 seconds -> 9 seconds". A TransferModes field gives the modes
// and the mask ("Master modes: ...", "Master mode mask: 00001FFF -> 00007F1F"), so bits that stand
// for no mode show too; the bytes no field owns are counted ("Other bytes: 2 differ") and the
// checksum closes the list. Texts are quoted as the block holds them: a front end that shows them
// on a terminal escapes the line. Empty when the blocks are the same byte for byte. `quillon-cli`'s
// change lists and the desktop program's History window both read it.
std::vector<std::string> BlockChangeLines(const ConfigBlock& before, const ConfigBlock& after);

}  // namespace quillon
