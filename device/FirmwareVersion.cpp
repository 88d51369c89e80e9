// SPDX-License-Identifier: MIT
#include "device/FirmwareVersion.h"

#include "common/HexDigit.h"
#include "common/TextFormat.h"

namespace quillon {
namespace {

// Reads a version from revision characters, one hex digit at a time, and formats one through
// VersionText.
unsigned RevisionDigit(std::uint8_t c) {
    return HexDigitValue(static_cast<char>(c)).value_or(0);
}

}  // namespace

FirmwareVersion FirmwareVersion::FromRevision(const std::uint8_t revision[4]) {
    // "1.1A" gives major 1 and minor 1 * 16 + 10 = 26; the separator, revision[1], is not read.
    return {static_cast<std::uint8_t>(RevisionDigit(revision[0])),
            static_cast<std::uint8_t>(RevisionDigit(revision[2]) * 16 + RevisionDigit(revision[3]))};
}

std::string FirmwareVersion::Text() const {
    return VersionText(major_, minor_);
}

}  // namespace quillon
