// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "cli/CliContext.h"
#include "config/ConfigBlock.h"
#include "device/CQuillonDoc.h"

namespace quillon::cli {

// Finds the bridge a command names: its list index ("0"), its path ("\\.\CdRom0", or the Linux
// node it was reached through, "/dev/sg2"), or its unique id (16 hex digits, case ignored).
// Returns nullptr and sets `error` when nothing or more than one bridge matches.
BridgeDevice* SelectDevice(const CQuillonDoc& doc, const std::string& selector, std::string& error);

// What a command does first: scans (once), reports the scan notes and finds the bridge SELECTOR
// names. nullptr with the reason on stderr and `status` kExitNoDevice when there is none.
BridgeDevice* LookUpDevice(CliContext& ctx, const std::string& selector, int& status);

// The bridge's block into `block`, when it is trusted. Otherwise says so on stderr, with why when
// the core knows (a read that failed or came short), and gives false.
bool TrustedBlock(CliContext& ctx, const BridgeDevice& device, ConfigBlock& block);

}  // namespace quillon::cli
