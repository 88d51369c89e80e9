// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace quillon::guest {

// Adding a LUN to a target makes the kernel's target raise UNIT ATTENTION (REPORTED LUNS DATA HAS
// CHANGED) on the LUNs already there, and the next command other than INQUIRY on each of them gets
// it instead of an answer. A scan started right after the LUNs appear would miss those bridges,
// so the handler takes the condition itself: TEST UNIT READY through `genericNode` until no unit
// attention is reported. Returns how many were taken, or -1 when the node cannot be used.
int ClearUnitAttentions(const std::string& genericNode);

}  // namespace quillon::guest
