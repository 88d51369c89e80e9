// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"
#include "config/ConfigBlock.h"
#include "device/BridgeDevice.h"

namespace quillon::cli {

// `show DEVICE [--json] [--hex]`: every field of a bridge's configuration block, decoded.
int RunShow(CommandInvocation& invocation);

// The object `show --json` prints for the bridge at `index` whose block is `block`, with the
// values as the Configuration Editor reads them; `hex` adds the block's bytes.
std::string ShowJson(const BridgeDevice& device, int index, const ConfigBlock& block, bool hex);

}  // namespace quillon::cli
