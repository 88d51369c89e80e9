// SPDX-License-Identifier: MIT
#include "config/ConfigFileCommands.h"

#include "common/InputFile.h"
#include "config/ConfigFile.h"
#include "config/ProfileText.h"

namespace quillon {

SaveResult OnSaveConfigFile(WorkingValues& values, const TextSources& sources, FileChooser& chooser,
                            ProfileStore& store, UserPrompt& prompt) {
    const ValidationResult valid = ValidateAll(values, sources);
    if (!valid) {
        prompt.Message(valid.message, MessageIcon::Error);
        return {SaveOutcome::Invalid, valid.field, {}};
    }
    const auto path = chooser.ChooseSaveFile();
    if (!path) return {SaveOutcome::Cancelled, {}, {}};
    SaveResult result;
    result.outcome =
        WriteConfigFile(*path, values, store, prompt, &result.why) ? SaveOutcome::Saved : SaveOutcome::Failed;
    return result;
}

LoadResult OnLoadConfigFile(WorkingValues& values, FileChooser& chooser, ProfileStore& store,
                            UserPrompt& prompt) {
    const auto path = chooser.ChooseOpenFile();
    if (!path) return {};
    const InputFile file = ReadInputFile(*path, kMaxConfigFileBytes, true);
    if (!file && file.status != InputFileStatus::Missing) {
        prompt.Message(file.Message(*path), MessageIcon::Error);
        return {LoadOutcome::Unreadable};
    }
    ConfigFileReadResult read;
    if (store.ReadsAsText()) {
        // Every key from the one reading: a save running meanwhile cannot mix two versions.
        ProfileText text(file.bytes);
        read = ReadConfigFile(*path, values, text);
    } else {
        read = ReadConfigFile(*path, values, store);
    }
    if (!read.ok) {
        prompt.Message(kConfigFileParsingError + read.errorLine, MessageIcon::Error);
        return {LoadOutcome::Failed};
    }
    RefreshControls(values);
    return {LoadOutcome::Loaded};
}

}  // namespace quillon
