// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/ConfigBlock.h"

namespace quillon {

// RAID type numbers. The dialog's list offers only the first two; 2-4 come from a stored
// RaidType 41h, 43h or 42h.
inline constexpr int kRaidNone = 0;  // 00h "None RAID"
inline constexpr int kRaidSpan = 1;  // 40h "Span"
inline constexpr int kRaidType41 = 2;
inline constexpr int kRaidType43 = 3;
inline constexpr int kRaidType42 = 4;

// Slot values: 0 "Channel 0, Master", 1 "Channel 0, Slave", 2 "Channel 1, Master",
// 3 "Channel 1, Slave", 4 "N/A".
inline constexpr int kSlotNotApplicable = 4;
inline constexpr int kMaxRaidDrives = 4;

// The RAID Config dialog's values.
struct RaidValues {
    int Type = kRaidNone;
    int DriveCount = 0;
    std::string StripeSizeText;
    std::array<int, 4> Slots{};  // slots 1-4

    friend bool operator==(const RaidValues&, const RaidValues&) = default;
};

// 40h → 1, 41h → 2, 43h → 3, 42h → 4; any other code leaves `current`.
int RaidTypeFromCode(std::uint8_t code, int current = kRaidNone);
// 1 → 40h, 2 → 41h, 3 → 43h, 4 → 42h, anything else 00h.
std::uint8_t RaidCodeFromType(int type);

// With 1-4 drives sets that many slots from their two bits each and the rest to "N/A"; any
// other drive count leaves the slots as they are.
void DecodeDeviceOrder(std::uint8_t order, int driveCount, std::array<int, 4>& slots);

// The first `driveCount` slots (1-4) at two bits each; 00h for any other drive count. Each slot
// is masked to its two bits, so an "N/A" slot inside the count is stored as 0 ("Channel 0,
// Master") instead of carrying into the next slot.
std::uint8_t EncodeDeviceOrder(const std::array<int, 4>& slots, int driveCount);

// The values the editor hands the dialog from its block.
RaidValues RaidValuesFromBlock(const ConfigBlock& block);

// What the editor takes back after OK: RaidType, RaidDriveCount (low 8 bits), StripeSize (the
// leading decimal number of the text, low 16 bits) and DeviceOrder, in that order.
void StoreRaidValues(const RaidValues& values, ConfigBlock& block);

// The leading decimal number of a stripe size text as the checks see it: unsigned, so a negative
// number counts as very large.
std::uint32_t StripeSizeValue(std::string_view text);

// What a RAID type lets the user choose.
struct RaidAllowance {
    int MinDrives = 0;  // the drive counts the type takes; equal when the type sets the count itself
    int MaxDrives = 0;
    std::uint32_t MinStripe = 0;  // the power-of-two stripe sizes in bytes; both 0 when the type has none
    std::uint32_t MaxStripe = 0;
    int Slots = 0;  // slots 1 to Slots name the member drives

    bool DriveCountChangeable() const { return MinDrives < MaxDrives; }
    bool HasStripe() const { return MaxStripe != 0; }

    friend bool operator==(const RaidAllowance&, const RaidAllowance&) = default;
};

// What RAID type 0-4 allows; nothing for any other type.
std::optional<RaidAllowance> RaidAllowanceOf(int type);

struct RaidTypeChoice {
    RaidAllowance Allows;
    RaidValues Values;  // with the type's presets; the caller shows them when it next shows values
};

// Choosing a RAID type: what it allows and the values with its presets (a count it sets itself,
// the slots type 41h starts from); nothing for a type outside 0-4.
std::optional<RaidTypeChoice> ChooseRaidType(int type, const RaidValues& values);

// The type after reading the type list: its selection, or the type already held when the list shows
// none (a stored 41h/42h/43h, which the list does not offer).
int RaidTypeFromList(int selection, int currentType);

// The values the OK checks look at.
enum class RaidField { DriveCount, StripeSize, DeviceOrder };

// One refusal of the dialog's OK, or a pass.
struct RaidCheckResult {
    bool ok = true;
    std::string message;
    RaidField field = RaidField::DriveCount;  // for a refusal: the value refused

    explicit operator bool() const { return ok; }
};

// The OK checks in order: drive count, stripe size (types 2 and 3), device order.
RaidCheckResult CheckRaidValues(const RaidValues& values);

// "None RAID", "Span", or nullptr for a type the list does not offer.
const char* RaidTypeListText(int type);
// "Channel 0, Master" ... "N/A", or nullptr.
const char* SlotText(int slot);

}  // namespace quillon
