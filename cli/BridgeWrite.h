#pragma once

#include <functional>
#include <string_view>

#include "cli/CliContext.h"
#include "common/UserPrompt.h"
#include "config/ConfigBlock.h"
#include "device/BridgeDevice.h"

namespace quillon::cli {

// With --expect-id: kExitOk when the bridge has that unique id, else a message and kExitNoDevice
// (indexes shift when a bridge drops out of the scan; the id does not).
int CheckExpectedId(CliContext& ctx, const BridgeDevice& device);

// "Bridge: <path>, unique id <id>" on stdout, before a write acts on it.
void NameBridge(CliContext& ctx, const BridgeDevice& device);

// Every configuration write of the CLI: the change list against what the bridge holds (nothing
// is written when nothing changes), the bridge named and --expect-id checked, the block being
// replaced recorded in the history, then the verified write with SIGINT and SIGTERM held, and
// the result message. `confirm`, when given, is asked after the change list; no means kExitRefused.
// Returns the exit status.
int WriteBlock(CliContext& ctx, BridgeDevice& device, const ConfigBlock& next, UserPrompt& prompt,
               std::string_view operation, const std::function<bool()>& confirm = {});

}  // namespace quillon::cli
