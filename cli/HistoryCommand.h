// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"

namespace quillon::cli {

// `history DEVICE [--json]`: the blocks writes to the bridge replaced, newest first.
int RunHistory(CommandInvocation& invocation);

// `restore DEVICE [ENTRY] [--dry-run] [--yes]`: writes a recorded block back.
int RunRestore(CommandInvocation& invocation);

}  // namespace quillon::cli
