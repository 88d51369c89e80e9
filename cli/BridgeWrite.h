// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string_view>

#include "cli/CliContext.h"
#include "cli/ExitCode.h"
#include "common/UserPrompt.h"
#include "config/ApplyChanges.h"
#include "config/ConfigBlock.h"
#include "device/BridgeDevice.h"

namespace quillon::cli {

// With --expect-id: kExitOk when the bridge has that unique id, else a message and kExitNoDevice
// (indexes shift when a bridge drops out of the scan; the id does not). Without it, a bridge chosen
// by index after a scan that could not identify some path is refused the same way: that path may
// be a bridge that dropped out of the list and moved the others up.
int CheckExpectedId(CliContext& ctx, const BridgeDevice& device);

// "Bridge: <path>, unique id <id>" on stdout, before a write acts on it.
void NameBridge(CliContext& ctx, const BridgeDevice& device);

// How every write of the CLI (a configuration write, a firmware download) waits for `device`'s
// lock: up to the bound, saying on stderr once that another Quillon write holds it.
LockWait BridgeLockWaitWithNote(CliContext& ctx, const BridgeDevice& device);

// What the CLI adds around every configuration write (the runner has checked --expect-id): the bridge named,
// the change list against what the bridge holds (nothing is written when nothing changes), `confirm` (when
// given) asked after it, a block that fails its checksum built on only with
// --accept-bad-checksum, a note while another program holds the bridge, SIGINT, SIGTERM, SIGHUP
// and SIGQUIT held during the write. Status() is the exit
// status once the write has run or stopped (and says, after the write's result, that a held
// signal ends the command).
class CliWriteHooks : public WriteHooks {
  public:
    CliWriteHooks(CliContext& ctx, const BridgeDevice& device, std::function<bool()> confirm = {})
        : ctx_(ctx), device_(device), confirm_(std::move(confirm)) {}

    bool BeforeWrite(const ConfigBlock& next) override;
    bool AcceptBadChecksum(UserPrompt& prompt) override;
    void DuringWrite(const std::function<void()>& write) override;
    LockWait BridgeLockWait() override;

    int Status(WriteStatus write);

  private:
    CliContext& ctx_;
    const BridgeDevice& device_;
    std::function<bool()> confirm_;
    int stoppedStatus_ = kExitOk;  // why BeforeWrite stopped
    int signal_ = 0;               // a signal held during the write
};

// Every configuration write of the CLI that is a whole block (restore): WriteConfigurationChange
// with CliWriteHooks. Returns the exit status.
int WriteBlock(CliContext& ctx, BridgeDevice& device, const ConfigBlock& next, UserPrompt& prompt,
               std::string_view operation, const std::function<bool()>& confirm = {});

}  // namespace quillon::cli
