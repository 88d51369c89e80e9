#include "cli/BridgeWrite.h"

#include <cctype>
#include <sstream>

#include "cli/ChangeList.h"
#include "cli/ExitCode.h"
#include "cli/HeldSignals.h"
#include "common/TextFormat.h"
#include "config/ApplyChanges.h"
#include "history/BlockHistory.h"

namespace quillon::cli {
int CheckExpectedId(CliContext& ctx, const BridgeDevice& device) {
    if (!ctx.expectId) return kExitOk;
    const std::string id = UniqueIdHex(device.UniqueIdBytes());
    if (Upper(*ctx.expectId) == id) return kExitOk;
    ctx.err << "quillon-cli: the bridge at " << device.Path << " has unique id " << id << ", not "
            << *ctx.expectId << " (--expect-id); nothing was written\n";
    return kExitNoDevice;
}

void NameBridge(CliContext& ctx, const BridgeDevice& device) {
    ctx.out << "Bridge: " << device.Path << ", unique id " << UniqueIdHex(device.UniqueIdBytes()) << '\n';
}

int WriteBlock(CliContext& ctx, BridgeDevice& device, const ConfigBlock& next, UserPrompt& prompt,
               std::string_view operation, const std::function<bool()>& confirm) {
    if (const int status = CheckExpectedId(ctx, device); status != kExitOk) return status;
    ConfigBlock before;
    before.Assign(device.Configuration, BridgeDevice::kConfigurationCapacity);
    NameBridge(ctx, device);
    std::ostringstream changes;
    if (PrintBlockChanges(changes, before, next) == 0) {
        ctx.out << "Nothing to change: the bridge already holds these values; nothing was written.\n";
        return kExitOk;
    }
    ctx.out << "Changes:\n" << changes.str() << std::flush;
    if (confirm && !confirm()) {
        ctx.err << "quillon-cli: not confirmed; nothing was written\n";
        return kExitRefused;
    }

    std::string error;
    int result = 0;
    int stopped = 0;
    {
        HeldSignals held;
        result = RecordAndWriteConfiguration(device, next, operation, &error);
        stopped = held.Caught();
        if (stopped) held.Report(ctx.err);
    }
    if (!error.empty()) {
        prompt.Message(error, MessageIcon::Error);
        return kExitIoError;
    }
    ReportConfigurationWrite(result, device, prompt);
    if (stopped) return 128 + stopped;
    return result == 1 ? kExitOk : kExitFailed;
}

}  // namespace quillon::cli
