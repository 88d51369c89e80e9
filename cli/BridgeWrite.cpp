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

bool CliWriteHooks::BeforeWrite(const ConfigBlock& next) {
    stoppedStatus_ = CheckExpectedId(ctx_, device_);
    if (stoppedStatus_ != kExitOk) return false;
    ConfigBlock before;
    before.Assign(device_.Configuration, BridgeDevice::kConfigurationCapacity);
    NameBridge(ctx_, device_);
    std::ostringstream changes;
    if (PrintBlockChanges(changes, before, next) == 0) {
        ctx_.out << "Nothing to change: the bridge already holds these values; nothing was written.\n";
        return false;
    }
    ctx_.out << "Changes:\n" << changes.str() << std::flush;
    if (confirm_ && !confirm_()) {
        ctx_.err << "quillon-cli: not confirmed; nothing was written\n";
        stoppedStatus_ = kExitRefused;
        return false;
    }
    return true;
}

void CliWriteHooks::DuringWrite(const std::function<void()>& recordAndWrite) {
    HeldSignals held;
    recordAndWrite();
    signal_ = held.Caught();
    if (signal_) held.Report(ctx_.err);
}

int CliWriteHooks::Status(WriteStatus write) const {
    switch (write) {
        case WriteStatus::Stopped:
            return stoppedStatus_;
        case WriteStatus::NotRecorded:
            return kExitIoError;
        case WriteStatus::Written:
        case WriteStatus::Failed:
            break;
    }
    if (signal_) return 128 + signal_;
    return write == WriteStatus::Written ? kExitOk : kExitFailed;
}

int WriteBlock(CliContext& ctx, BridgeDevice& device, const ConfigBlock& next, UserPrompt& prompt,
               std::string_view operation, const std::function<bool()>& confirm) {
    CliWriteHooks hooks(ctx, device, confirm);
    return hooks.Status(WriteConfigurationChange(device, next, operation, prompt, hooks));
}

}  // namespace quillon::cli
