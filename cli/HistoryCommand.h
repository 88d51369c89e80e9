// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"

namespace quillon::cli {

// `history DEVICE [--json]`: the blocks writes to the bridge replaced, newest first.
int RunHistory(CommandInvocation& invocation);

// `restore DEVICE [ENTRY] [--dry-run] [--yes]`: writes a recorded block back.
int RunRestore(CommandInvocation& invocation);
// Before the scan: an ENTRY given names a record.
int CheckRestoreArguments(CommandInvocation& invocation);

}  // namespace quillon::cli
