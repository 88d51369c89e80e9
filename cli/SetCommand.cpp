// SPDX-License-Identifier: MIT
#include "cli/SetCommand.h"

#include "cli/CliPrompt.h"
#include "cli/ConfigCommand.h"
#include "cli/ExitCode.h"
#include "common/NumberText.h"
#include "config/EditorLimits.h"

namespace quillon::cli {
namespace {

int RunSet(CliContext& ctx, const std::string& selector, const std::string& setting) {
    const auto eq = setting.find('=');
    const std::string name = setting.substr(0, eq);
    if (eq == std::string::npos || name != "wait-time") {
        ctx.err << "quillon-cli: set: expected wait-time=SECONDS, not \"" << setting << "\"\n";
        return kExitUsage;
    }
    CliPrompt prompt(ctx);
    // The checks of the dialog's wait-time field.
    const auto seconds = ReadDialogInteger(setting.substr(eq + 1));
    if (!seconds) {
        prompt.Message(kEnterAnInteger, MessageIcon::Error);
        return kExitRefused;
    }
    if (*seconds < kMinStartWaitTime || *seconds > kMaxStartWaitTime) {
        prompt.Message(EnterAnIntegerBetween(kMinStartWaitTime, kMaxStartWaitTime), MessageIcon::Error);
        return kExitRefused;
    }

    // Only the wait time changes: the transfer modes and payloads stay exactly as the bridge holds
    // them, also when another program wrote to it meanwhile and the change is made again.
    return ApplyEditorChange(ctx, selector, prompt, [&](ConfigEditorSession& editor) -> int {
        editor.Values.StartWaitTime = static_cast<std::uint8_t>(*seconds);
        return kExitOk;
    });
}

}  // namespace

Command RegisterSetCommand(CLI::App& app, CliContext& ctx) {
    auto* cmd = app.add_subcommand("set", "Change the startup wait time and write the configuration");
    auto device = std::make_shared<std::string>();
    auto setting = std::make_shared<std::string>();
    cmd->add_option("DEVICE", *device, "Index, path or unique id (see list)")->required();
    cmd->add_option("SETTING", *setting,
                    "wait-time=SECONDS, " + std::to_string(kMinStartWaitTime) + " to " +
                        std::to_string(kMaxStartWaitTime))
        ->required();
    AddExpectIdOption(cmd, ctx);
    AddAcceptBadChecksumOption(cmd, ctx);
    return {cmd, [&ctx, device, setting] { return RunSet(ctx, *device, *setting); }};
}

}  // namespace quillon::cli
