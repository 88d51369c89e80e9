// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

#include "config/BlockFields.h"

namespace quillon {

// What the Configuration Editor takes, defined once: its validation, the configuration file's
// reader, the dialogs' typing limits and the CLI's checks and help all read these.

// The texts: longer than the vendor text's field on purpose, the bridge keeps what fits.
inline constexpr std::size_t kMaxEditorTextLength = 16;

// An identifier is typed at its field's full width, leading zeros included.
constexpr std::size_t HexDigitsOf(FieldId id) {
    return HexDigits(Field(id));
}

// The startup wait time, in seconds.
inline constexpr int kMinStartWaitTime = 2;
inline constexpr int kMaxStartWaitTime = 35;

// The payloads are held in units of 256 bytes; the editor offers 512 to 4096 bytes.
inline constexpr int kPayloadUnitBytes = 256;
inline constexpr int kMinPayloadUnits = 2;
inline constexpr int kMaxPayloadUnits = 16;
inline constexpr int kMinPayloadBytes = kMinPayloadUnits * kPayloadUnitBytes;
inline constexpr int kMaxPayloadBytes = kMaxPayloadUnits * kPayloadUnitBytes;

}  // namespace quillon
