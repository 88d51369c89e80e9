// SPDX-License-Identifier: MIT
#include "cli/ChangeList.h"

#include "cli/CliText.h"
#include "config/BlockChanges.h"

namespace quillon::cli {

int PrintBlockChanges(std::ostream& out, const ConfigBlock& old, const ConfigBlock& next) {
    const std::vector<std::string> lines = BlockChangeLines(old, next);
    // A bridge's text may hold any byte: escaped here, as the rest of the line is printable.
    for (const std::string& line : lines) out << "  " << Printable(line) << '\n';
    return static_cast<int>(lines.size());
}

}  // namespace quillon::cli
