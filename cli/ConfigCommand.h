// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"
#include "common/UserPrompt.h"
#include "config/ConfigEditorSession.h"

namespace quillon::cli {

// `config save DEVICE FILE` and `config load DEVICE FILE [--dry-run]`: the Configuration Editor's
// save and load commands on a bridge's values. Load reads its file before the scan.
int CheckConfigSaveArguments(CommandInvocation& invocation);
int RunConfigSave(CommandInvocation& invocation);
int ReadConfigLoadFile(CommandInvocation& invocation);
int RunConfigLoad(CommandInvocation& invocation);

// What the commands that change a bridge share.

// Opens an editor on the bridge's trusted block as the desktop program does. kExitOk, or the
// status to end with (the reason already printed).
int OpenEditor(CliContext& ctx, BridgeDevice& device, ConfigEditorSession& editor);

// "Apply Changes" on what the editor holds (ValidateAndApply): a refusal gives kExitRefused; the
// write goes through CliWriteHooks (the bridge named, the change list, nothing
// written when nothing changes, held signals), after a note on stderr when the vendor text is
// longer than the bridge keeps.
// `write`, when given, receives how the write ended.
int ApplyEditor(CliContext& ctx, ConfigEditorSession& editor, UserPrompt& prompt,
                WriteStatus* write = nullptr);

// What a dry run says instead of ApplyEditor: the checks of "Apply Changes", then the changes
// the write would make against what the bridge holds; nothing is written.
int PreviewEditor(CliContext& ctx, ConfigEditorSession& editor, UserPrompt& prompt);

// A change to some of a bridge's values (set, raid): OpenEditor, `change` (kExitOk, or the status
// to end with), ApplyEditor (PreviewEditor for a dry run). When another program wrote to the
// bridge since it was read, the change is made again on what the bridge holds now, a few times
// at most, with a note: the values the command names are what the user asked for, whatever the
// bridge held before.
int ApplyEditorChange(CliContext& ctx, BridgeDevice& device, UserPrompt& prompt, bool dryRun,
                      const std::function<int(ConfigEditorSession&)>& change);

}  // namespace quillon::cli
