// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace quillon {

// The points between a check on a file and the step that relies on it. Tests change the file
// there (put a link in its place, rewrite it) to prove the step notices; nothing else sets it.
enum class RacePoint {
    InputFileRead,        // ReadInputFile: the file was opened and checked, not read yet
    ReplaceFileResolved,  // ReplaceableFile: the link rule was applied, the name not opened yet
    ReplaceFileOpened,    // ReplaceableFile: the name was checked and opened, not replaced yet
};

// Tests only, from one thread: `seam` is called at every point until it is reset with nullptr.
void SetRaceSeam(std::function<void(RacePoint)> seam);
void AtRacePoint(RacePoint point);

}  // namespace quillon
