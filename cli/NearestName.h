// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace quillon::cli {

// The name of `names` closest to `typed` by edit distance (a typo, a missing or swapped letter);
// empty when none is close enough to be a likely meaning.
std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

}  // namespace quillon::cli
