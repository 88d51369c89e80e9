// SPDX-License-Identifier: MIT
#include "common/RaceSeam.h"

#include <utility>

namespace quillon {
namespace {

// Keeps one callback for the whole process, built on first use; SetRaceSeam replaces it, and
// AtRacePoint does nothing while it is empty.
std::function<void(RacePoint)>& Seam() {
    static std::function<void(RacePoint)> seam;
    return seam;
}

}  // namespace

void SetRaceSeam(std::function<void(RacePoint)> seam) {
    Seam() = std::move(seam);
}

void AtRacePoint(RacePoint point) {
    if (Seam()) Seam()(point);
}

}  // namespace quillon
