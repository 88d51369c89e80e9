#pragma once

#include <string>

#include "device/CQuillonDoc.h"

namespace quillon::cli {

// Finds the bridge a command names: its list index ("0"), its path ("\\.\CdRom0", or the Linux
// node it was reached through, "/dev/sg2"), or its unique id (16 hex digits, case ignored).
// Returns nullptr and sets `error` when nothing or more than one bridge matches.
BridgeDevice* SelectDevice(const CQuillonDoc& doc, const std::string& selector, std::string& error);

}  // namespace quillon::cli
