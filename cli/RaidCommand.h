// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"

namespace quillon::cli {

// `raid DEVICE [--type none|span] [--drives N] [--order SLOT,...] [--stripe BYTES]`: the RAID
// Config dialog's choices and checks, then "Apply Changes".
int CheckRaidArguments(CommandInvocation& invocation);
int RunRaid(CommandInvocation& invocation);

}  // namespace quillon::cli
