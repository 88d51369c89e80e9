// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigBlock.h"

namespace quillon {

// The Configuration Editor's copies of the editable fields, shared by the editor's controls, its
// sub-dialogs and the configuration text file. The RAID fields are not among them: the RAID
// dialog writes straight into the editor's block.
struct WorkingValues {
    std::string VendorText;       // at most 16 characters
    std::string MasterModelText;  // at most 16
    std::string SlaveModelText;   // at most 16

    // What the identifier edits hold; parsed into the numbers by ValidateAll.
    std::string VendorIDText;  // 6 hex digits
    std::string ChipIDHiText;  // 2
    std::string ChipIDLoText;  // 6
    std::string ModelIDText;   // 6

    std::uint32_t VendorID = 0;  // 24-bit
    std::uint8_t ChipIDHi = 0;
    std::uint32_t ChipIDLo = 0;  // 24-bit
    std::uint32_t ModelID = 0;   // 24-bit

    // Set: the bridge uses this block's value. Clear: it takes the text from the attached drive,
    // or Chip ID Hi from the product ID.
    bool VendorTextFrom = false;
    bool ModelTextFrom = false;
    bool ChipIDHiFrom = false;
    int ChipIDHiSource = 0;  // 0 "Use Product ID", 1 "User Defined Value"

    std::uint32_t MasterModes = 0;  // TransferModes masks
    std::uint32_t SlaveModes = 0;
    std::uint8_t StartWaitTime = 0;    // seconds
    std::uint8_t ReadMaxPayload = 0;   // units of 256 bytes
    std::uint8_t WriteMaxPayload = 0;  // units of 256 bytes

    friend bool operator==(const WorkingValues&, const WorkingValues&) = default;
};

// The three source flags as the block's SourceFlags word, every other bit clear.
std::uint16_t SourceFlagsWord(const WorkingValues& values);

// Takes the values from the block through its getters. The identifier texts and the chip ID hi
// source are left for RefreshControls.
void LoadFromBlock(const ConfigBlock& block, WorkingValues& values);

// Puts every value but the identifier texts into the block through its setters; the RAID fields
// stay as they are. A vendor text longer than the block's 8-byte field keeps its first 8 characters.
void StoreToBlock(const WorkingValues& values, ConfigBlock& block);

// A working value by the block field it stands for: a number (a flag as 0 or 1) or a text. 0 or
// empty for a field the working values do not hold.
std::uint32_t FieldNumber(const WorkingValues& values, FieldId id);
std::string FieldText(const WorkingValues& values, FieldId id);

// "%06X" and "%02X": identifiers are always shown at full width in upper case.
std::string FormatId24(std::uint32_t value);
std::string FormatId8(std::uint8_t value);

// Formats the four identifier texts and sets the chip ID hi source from ChipIDHiFrom, so the
// values are consistent for showing. What the front end shows follows from the values.
void RefreshControls(WorkingValues& values);

// What "Use Product ID" puts into the Chip ID Hi edit: the low byte of the block's ProductID.
std::string ChipIDHiTextFromProductID(const ConfigBlock& block);

}  // namespace quillon
