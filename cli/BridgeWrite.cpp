// SPDX-License-Identifier: MIT
#include "cli/BridgeWrite.h"

#include <cctype>
#include <sstream>
#include <utility>

#include "cli/ChangeList.h"
#include "cli/CliText.h"
#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "cli/HeldSignals.h"
#include "common/TextFormat.h"
#include "config/ApplyChanges.h"
#include "device/ScsiCommands.h"
#include "history/BlockHistory.h"

namespace quillon::cli {
int CheckExpectedId(CliContext& ctx, const BridgeDevice& device) {
    if (!ctx.expectId) {
        const std::size_t unidentified = ctx.Document().LastScan().unidentified.size();
        if (!ctx.selectedByIndex || unidentified == 0) return kExitOk;
        ctx.err << "quillon-cli: the scan could not identify " << unidentified << " device path"
                << (unidentified == 1 ? "" : "s")
                << " (noted above), so the bridges' indexes may have shifted; name the bridge by its unique "
                   "id, or add --expect-id "
                << UniqueIdHex(device.UniqueIdBytes()) << " if " << Printable(device.Path)
                << " is the one meant; nothing was written\n";
        return kExitNoDevice;
    }
    const std::string id = UniqueIdHex(device.UniqueIdBytes());
    if (Upper(*ctx.expectId) == id) return kExitOk;
    ctx.err << "quillon-cli: the bridge at " << Printable(device.Path) << " has unique id " << id << ", not "
            << *ctx.expectId << " (--expect-id); nothing was written\n";
    return kExitNoDevice;
}

void NameBridge(CliContext& ctx, const BridgeDevice& device) {
    ctx.out << "Bridge: " << Printable(device.Path) << ", unique id " << UniqueIdHex(device.UniqueIdBytes())
            << '\n';
}

// Returning false stops the write. An unreadable block or a refused confirmation sets
// stoppedStatus_ first; when nothing differs it stays kExitOk, so a write with nothing to do
// counts as success.
bool CliWriteHooks::BeforeWrite(const ConfigBlock& next) {
    // The change list and the compare before the write stand on the block as read; an unread one
    // is no block.
    ConfigBlock before;
    if (!TrustedBlock(ctx_, device_, before)) {
        stoppedStatus_ = kExitIoError;
        return false;
    }
    NameBridge(ctx_, device_);
    // The list is collected first, because its count decides whether the "Changes:" heading or the
    // "Nothing to change" message is printed.
    std::ostringstream changes;
    if (PrintBlockChanges(changes, before, next) == 0) {
        ctx_.out << "Nothing to change: the bridge already holds these values; nothing was written.\n";
        return false;
    }
    // Flushed so that the user can read the changes before confirm_ asks about them.
    ctx_.out << "Changes:\n" << changes.str() << std::flush;
    if (confirm_ && !confirm_()) {
        ctx_.err << "quillon-cli: not confirmed; nothing was written\n";
        stoppedStatus_ = kExitRefused;
        return false;
    }
    return true;
}

// The command-line option alone decides here; the prompt is not used.
bool CliWriteHooks::AcceptBadChecksum(UserPrompt&) {
    if (ctx_.acceptBadChecksum) return true;
    ctx_.err << "quillon-cli: the configuration read from the bridge does not match its own checksum "
                "(see show): part of it may not have arrived, and a write would give those bytes a new "
                "checksum; nothing was written. Read it again, or add --accept-bad-checksum to write "
                "anyway\n";
    stoppedStatus_ = kExitRefused;
    return false;
}

void CliWriteHooks::DuringWrite(const std::function<void()>& write) {
    // The write buffer's time-out, and the reads around it.
    HeldSignals held(std::chrono::seconds(kWriteBufferTimeoutSeconds + 5 * kReadBufferTimeoutSeconds));
    ctx_.signalledDuringWrite = [&held] { return held.Caught() != 0; };
    write();
    ctx_.signalledDuringWrite = nullptr;
    held.Release();
    signal_ = held.Caught();
}

LockWait BridgeLockWaitWithNote(CliContext& ctx, const BridgeDevice& device) {
    LockWait wait;
    const std::string id = UniqueIdHex(device.UniqueIdBytes());
    wait.onWaiting = [&ctx, id] {
        ctx.err << "waiting for another Quillon write to bridge " << id << "...\n" << std::flush;
    };
    return wait;
}

LockWait CliWriteHooks::BridgeLockWait() {
    LockWait wait = BridgeLockWaitWithNote(ctx_, device_);
    // Ctrl-C while waiting for another program's write ends the wait: nothing has been sent yet.
    wait.stop = [this] { return ctx_.signalledDuringWrite && ctx_.signalledDuringWrite(); };
    return wait;
}

int CliWriteHooks::Status(WriteStatus write) {
    // The write's result has been said: the stop comes after it, once.
    const int stopped = std::exchange(signal_, 0);
    ReportStop(ctx_.err, stopped);
    switch (write) {
        case WriteStatus::Stopped:
            return stoppedStatus_;
        case WriteStatus::NotRecorded:
            // Stopped while waiting to record: the stop is why nothing was written.
            return stopped ? 128 + stopped : kExitIoError;
        case WriteStatus::Written:
        case WriteStatus::Failed:
        case WriteStatus::Changed:
            break;
    }
    if (stopped) return 128 + stopped;
    return write == WriteStatus::Written ? kExitOk : kExitFailed;
}

// The hooks live on this stack frame and hold references to ctx and device, which is enough
// because the write and the Status call both finish here.
int WriteBlock(CliContext& ctx, BridgeDevice& device, const ConfigBlock& next, UserPrompt& prompt,
               std::string_view operation, const std::function<bool()>& confirm) {
    // A whole block from elsewhere: it stands on no bytes of the bridge's, so the bridge's own
    // checksum is no reason to hold it back.
    class WholeBlockHooks final : public CliWriteHooks {
      public:
        using CliWriteHooks::CliWriteHooks;
        bool AcceptBadChecksum(UserPrompt&) override { return true; }
    } hooks(ctx, device, confirm);
    return hooks.Status(
        WriteConfigurationChange(device, next, device.Configuration, operation, prompt, hooks));
}

}  // namespace quillon::cli
