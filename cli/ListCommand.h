// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"

namespace quillon::cli {

// `list [--json]`: the bridges discovery finds, in scan order.
int RunList(CommandInvocation& invocation);

}  // namespace quillon::cli
