// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "common/UserPrompt.h"
#include "config/EditorValidation.h"
#include "config/ProfileStore.h"
#include "config/WorkingValues.h"

namespace quillon {

// The editor's save and load commands over a path the front end has chosen: the desktop program
// through its file dialogs (ui/), the CLI from its arguments.

inline constexpr char kConfigFileParsingError[] = "Configuration file parsing error:\n\n";

// What a save checks before any file is chosen: ValidateAll over the values as entered and the
// chosen text sources, its message shown on a failure (the front end then shows no dialog and
// writes nothing). Saving itself is WriteConfigFile.
ValidationResult ValidateForSave(WorkingValues& values, const TextSources& sources, UserPrompt& prompt);

enum class LoadOutcome { Loaded, Failed, Unreadable };

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Loaded;  // for Loaded: the caller shows every value
};

// The editor's load: ReadConfigFile over one reading of the file at `path`. A file that is there
// but is no regular file, is too large, is not text or cannot be read is refused with a message
// naming it and why (Unreadable); a missing one loads every default. A loaded file is refreshed
// into the identifier texts and the chip ID hi source at once, so the values are consistent before
// the caller shows them; a failure shows "Configuration file parsing error:" and the failing line,
// and leaves every value as it was.
LoadResult LoadConfigFile(const std::string& path, WorkingValues& values, ProfileStore& store,
                          UserPrompt& prompt);

}  // namespace quillon
