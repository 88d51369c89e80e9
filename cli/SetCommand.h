// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"

namespace quillon::cli {

// `set DEVICE wait-time=N`: changes the value the Advanced Options dialog lets the user change,
// then applies the configuration as "Apply Changes" does.
int CheckSetArguments(CommandInvocation& invocation);
int RunSet(CommandInvocation& invocation);

}  // namespace quillon::cli
