// SPDX-License-Identifier: MIT
#include "config/ConfigFileCommands.h"

#include "common/InputFile.h"
#include "config/ConfigFile.h"
#include "config/ProfileText.h"

namespace quillon {

ValidationResult ValidateForSave(WorkingValues& values, const TextSources& sources, UserPrompt& prompt) {
    // The values are not const because checking also stores the parsed identifiers, even those
    // parsed before a later field fails.
    ValidationResult valid = ValidateAll(values, sources);
    if (!valid) prompt.Message(valid.message, MessageIcon::Error);
    return valid;
}

LoadResult LoadConfigFile(const std::string& path, WorkingValues& values, ProfileStore& store,
                          UserPrompt& prompt) {
    const InputFile file = ReadInputFile(path, kMaxConfigFileBytes, true);
    // A missing file passes on with no bytes, so each key then reads as its default.
    if (!file && file.status != InputFileStatus::Missing) {
        prompt.Message(file.Message(path), MessageIcon::Error);
        return {LoadOutcome::Unreadable};
    }
    ConfigFileReadResult read;
    if (store.ReadsAsText()) {
        // Every key from the one reading: a save running meanwhile cannot mix two versions.
        ProfileText text(file.bytes);
        read = ReadConfigFile(path, values, text);
    } else {
        // Such a store reads the path itself; the reading above then serves only as the check.
        read = ReadConfigFile(path, values, store);
    }
    if (!read.ok) {
        prompt.Message(kConfigFileParsingError + read.errorLine, MessageIcon::Error);
        return {LoadOutcome::Failed};
    }
    // Needed after each load: ValidateAll parses the identifier texts, so stale ones would
    // overwrite the numbers just loaded.
    RefreshControls(values);
    return {LoadOutcome::Loaded};
}

}  // namespace quillon
