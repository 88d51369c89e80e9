// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace quillon::sim {

// Whether the scenario folder is there. A missing one may be created (with the built-in bridges)
// only when its parent is a folder, so a mistyped path never grows a tree of folders: otherwise
// this throws std::runtime_error naming the folder, the parent and the reason. Both front ends ask
// it before opening a scenario.
bool ScenarioFolderExists(const std::string& folder);

}  // namespace quillon::sim
