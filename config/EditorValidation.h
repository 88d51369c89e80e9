// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "config/WorkingValues.h"

namespace quillon {

// The editor's fields that validation checks, in the order it checks them.
enum class EditorField { VendorText, VendorID, ChipIDHi, ChipIDLo, ModelID, MasterModelText, SlaveModelText };

// Where the bridge takes its texts from, as the user chose: from the attached drive or from the block.
struct TextSources {
    bool VendorTextFromDrive = false;
    bool ModelTextFromDrive = false;
};

// The sources the values hold now (what a front end without its own choices keeps).
TextSources TextSourcesOf(const WorkingValues& values);

// Pass, or the first failure: its message and the field that failed.
struct ValidationResult {
    bool ok = true;
    std::string message;
    EditorField field = EditorField::VendorText;  // for a failure

    explicit operator bool() const { return ok; }
};

// Checks the texts the values hold in the editor's order, stopping at the first failure;
// identifiers parsed before it keep their new values. On a pass the source flags are rebuilt from
// `sources` and the chip ID hi source.
ValidationResult ValidateAll(WorkingValues& values, const TextSources& sources);

// The same, keeping the text sources the values hold.
ValidationResult ValidateAll(WorkingValues& values);

}  // namespace quillon
