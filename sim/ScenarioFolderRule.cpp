// SPDX-License-Identifier: MIT
#include "sim/ScenarioFolderRule.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "common/PathText.h"

namespace quillon::sim {

// Answers true for any path that exists, leaving it to OpenScenario to refuse one that is not a
// folder; for a missing one the parent decides.
bool ScenarioFolderExists(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path dir = PathFromText(folder);  // UTF-8 names on Windows too
    std::error_code ec;
    if (fs::exists(dir, ec)) return true;
    // A bare name such as demo has no parent part, so the current folder is checked.
    const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
    if (!fs::is_directory(parent, ec)) {
        const int why = fs::exists(parent, ec) ? ENOTDIR : ENOENT;
        throw std::runtime_error("scenario folder " + folder + " cannot be created: " + parent.string() +
                                 ": " + std::generic_category().message(why));
    }
    return false;
}

}  // namespace quillon::sim
