// SPDX-License-Identifier: MIT
#include "cli/SetCommand.h"

#include <optional>

#include "cli/CliPrompt.h"
#include "cli/ConfigCommand.h"
#include "cli/ExitCode.h"
#include "common/NumberText.h"
#include "config/EditorLimits.h"

namespace quillon::cli {
namespace {

// The seconds SETTING names, when it is wait-time=SECONDS; else nothing, with the reason said.
std::optional<int> WaitTime(CommandInvocation& invocation, int& status) {
    CliContext& ctx = invocation.ctx;
    const std::string setting = invocation.Value("SETTING");
    const auto eq = setting.find('=');
    const std::string name = setting.substr(0, eq);
    if (eq == std::string::npos || name != "wait-time") {
        ctx.err << "quillon-cli: set: expected wait-time=SECONDS, not \"" << setting << "\"\n";
        status = kExitUsage;
        return std::nullopt;
    }
    CliPrompt prompt(ctx);
    // The checks of the dialog's wait-time field.
    const auto seconds = ReadDialogInteger(setting.substr(eq + 1));
    status = kExitRefused;
    if (!seconds) {
        prompt.Message(kEnterAnInteger, MessageIcon::Error);
        return std::nullopt;
    }
    if (*seconds < kMinStartWaitTime || *seconds > kMaxStartWaitTime) {
        prompt.Message(EnterAnIntegerBetween(kMinStartWaitTime, kMaxStartWaitTime), MessageIcon::Error);
        return std::nullopt;
    }
    status = kExitOk;
    return static_cast<int>(*seconds);
}

}  // namespace

int CheckSetArguments(CommandInvocation& invocation) {
    int status = kExitOk;
    WaitTime(invocation, status);
    return status;
}

int RunSet(CommandInvocation& invocation) {
    int status = kExitOk;
    const std::optional<int> seconds = WaitTime(invocation, status);
    if (!seconds) return status;
    CliPrompt prompt(invocation.ctx);
    // Only the wait time changes: the transfer modes and payloads stay exactly as the bridge holds
    // them, also when another program wrote to it meanwhile and the change is made again.
    return ApplyEditorChange(invocation.ctx, *invocation.device, prompt, invocation.Given("--dry-run"),
                             [&](ConfigEditorSession& editor) -> int {
                                 editor.Values.StartWaitTime = static_cast<std::uint8_t>(*seconds);
                                 return kExitOk;
                             });
}

}  // namespace quillon::cli
