// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "common/UserPrompt.h"
#include "config/EditorValidation.h"
#include "config/ProfileStore.h"
#include "config/WorkingValues.h"

namespace quillon {

// The file dialogs of the editor's save and load commands. Both show the single filter of
// configuration files with no default extension (a name typed without ".txt" is used as typed),
// an empty initial name and no read-only box. Save asks before it overwrites a file; Open
// accepts the name of a file that does not exist. Nothing means the user cancelled.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> ChooseSaveFile() = 0;
    virtual std::optional<std::string> ChooseOpenFile() = 0;
};

inline constexpr char kConfigFileParsingError[] = "Configuration file parsing error:\n\n";

enum class SaveOutcome { Invalid, Cancelled, Saved, Failed };

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Cancelled;
    EditorField field = EditorField::VendorText;  // for Invalid: the field that failed
    std::string why;                              // for Failed: the reason, where the store knows it
};

// The editor's save command: ValidateAll over the values as entered and the chosen text sources
// (its message shown and no dialog on a failure), then the Save As dialog, then WriteConfigFile.
SaveResult OnSaveConfigFile(WorkingValues& values, const TextSources& sources, FileChooser& chooser,
                            ProfileStore& store, UserPrompt& prompt);

enum class LoadOutcome { Cancelled, Loaded, Failed, Unreadable };

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Cancelled;  // for Loaded: the caller shows every value
};

// The editor's load command: the Open dialog, then ReadConfigFile over one reading of the file. A
// file that is there but is no regular file, is too large, is not text or cannot be read is
// refused with a message naming it and why (Unreadable); a missing one loads every default. A loaded file is
// refreshed into the identifier texts and the chip ID hi source at once, so the values are consistent before
// the caller shows them; a failure shows "Configuration file parsing error:" and the failing line, and leaves
// every value as it was.
LoadResult OnLoadConfigFile(WorkingValues& values, FileChooser& chooser, ProfileStore& store,
                            UserPrompt& prompt);

}  // namespace quillon
