// SPDX-License-Identifier: MIT
#pragma once

namespace quillon {

// What an additional sense code and qualifier mean ("Invalid field in cdb"), for the pairs a bridge,
// the simulated bridges, the guest's target or the kernels' pass-through can answer our three
// commands with; null for any other pair, which the caller shows as numbers alone. The same words
// in every build, so a failure reads alike on every machine.
const char* AdditionalSenseText(int asc, int ascq);

}  // namespace quillon
