// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "cli/CliContext.h"
#include "cli/Command.h"
#include "common/UserPrompt.h"
#include "config/ConfigEditorSession.h"

namespace quillon::cli {

// `config save DEVICE FILE` and `config load DEVICE FILE [--dry-run]`: the Configuration Editor's
// save and load commands on a bridge's values.
Command RegisterConfigCommand(CLI::App& app, CliContext& ctx);

// What the commands that change a bridge share.

// Scans, finds DEVICE and opens an editor on its block as the desktop program does. kExitOk, or
// the status to end with (the reason already printed).
int OpenEditor(CliContext& ctx, const std::string& selector, ConfigEditorSession& editor);

// "Apply Changes" on what the editor holds (ValidateAndApply): a refusal gives kExitRefused; the
// write goes through CliWriteHooks (--expect-id, the bridge named, the change list, nothing
// written when nothing changes, held signals), after a note on stderr when the vendor text is
// longer than the bridge keeps.
// `write`, when given, receives how the write ended.
int ApplyEditor(CliContext& ctx, ConfigEditorSession& editor, UserPrompt& prompt,
                WriteStatus* write = nullptr);

// A change to some of a bridge's values (set, raid): OpenEditor, `change` (kExitOk, or the status
// to end with), ApplyEditor. When another program wrote to the bridge since it was read, the
// change is made again on what the bridge holds now, a few times at most, with a note: the
// values the command names are what the user asked for, whatever the bridge held before.
int ApplyEditorChange(CliContext& ctx, const std::string& selector, UserPrompt& prompt,
                      const std::function<int(ConfigEditorSession&)>& change);

// --expect-id ID on a command that writes to a bridge.
void AddExpectIdOption(CLI::App* command, CliContext& ctx);
// --accept-bad-checksum on a command that builds a change on the bridge's block.
void AddAcceptBadChecksumOption(CLI::App* command, CliContext& ctx);

}  // namespace quillon::cli
