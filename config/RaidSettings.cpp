// SPDX-License-Identifier: MIT
#include "config/RaidSettings.h"

#include "common/NumberText.h"

namespace quillon {
namespace {

// Turns the RAID fields of a configuration block into the values a dialog edits, checks those
// values and stores them back. RaidValuesFromBlock and StoreRaidValues are the two ends, and they
// pass the type code and the packed device order through matching converters. RaidAllowanceOf
// holds the limits of each type: ChooseRaidType takes its preset drive count from it, and
// CheckRaidValues its stripe bounds. Storing refuses nothing itself, so CheckRaidValues has to be
// called before it.
constexpr char kTooManyDrives[] = "No more than 4 drives are allowed!";
constexpr char kStripeNotPowerOfTwo[] = "Invalid stripe size: Stripe size must be power of 2!";
constexpr char kStripeTooSmall[] = "Invalid stripe size: Stripe size must be greater than 128 bytes!";
constexpr char kStripeTooLarge[] = "Invalid stripe size: Stripe size must be smaller than 65536 bytes!";
constexpr char kBadDeviceOrder[] =
    "Invalid Device Order: the selected devices must be different with each other!";

// The first `n` slots name n different drives and none is "N/A".
bool DistinctDrives(const std::array<int, 4>& slots, int n) {
    // Each slot is compared with those before it, so a pair is tested once; slots 0, 2, 4, 4 pass
    // with n = 2 because the "N/A" ones lie beyond n.
    for (int i = 0; i < n; ++i) {
        if (slots[i] == kSlotNotApplicable) return false;
        for (int j = 0; j < i; ++j)
            if (slots[i] == slots[j]) return false;
    }
    return true;
}

bool DeviceOrderAccepted(const RaidValues& v) {
    switch (v.Type) {
        case kRaidNone:
            return true;
        // Both types use exactly two member slots, so DriveCount is not consulted here.
        case kRaidType41:
        case kRaidType42:
            return DistinctDrives(v.Slots, 2);
        default:
            // The range test has to come first: DriveCount becomes the number of slots read, and
            // the array holds four.
            return v.DriveCount >= 2 && v.DriveCount <= kMaxRaidDrives &&
                   DistinctDrives(v.Slots, v.DriveCount);
    }
}

}  // namespace

int RaidTypeFromCode(std::uint8_t code, int current) {
    switch (code) {
        case 0x40:
            return kRaidSpan;
        case 0x41:
            return kRaidType41;
        case 0x42:
            return kRaidType42;
        case 0x43:
            return kRaidType43;
        default:
            return current;
    }
}

std::uint8_t RaidCodeFromType(int type) {
    switch (type) {
        case kRaidSpan:
            return 0x40;
        case kRaidType41:
            return 0x41;
        case kRaidType43:
            return 0x43;
        case kRaidType42:
            return 0x42;
        default:
            return 0x00;
    }
}

void DecodeDeviceOrder(std::uint8_t order, int driveCount, std::array<int, 4>& slots) {
    if (driveCount < 1 || driveCount > kMaxRaidDrives) return;
    // Slot i sits in bits 2i and 2i+1: order 08h with two drives gives slots 0, 2, 4, 4.
    for (int i = 0; i < 4; ++i) slots[i] = i < driveCount ? (order >> (2 * i)) & 3 : kSlotNotApplicable;
}

std::uint8_t EncodeDeviceOrder(const std::array<int, 4>& slots, int driveCount) {
    if (driveCount < 1 || driveCount > kMaxRaidDrives) return 0;
    unsigned order = 0;
    for (int i = 0; i < driveCount; ++i) order |= (static_cast<unsigned>(slots[i]) & 3u) << (2 * i);
    return static_cast<std::uint8_t>(order);
}

RaidValues RaidValuesFromBlock(const ConfigBlock& block) {
    RaidValues v;
    // v.Type is still kRaidNone here, so an unknown code reads as no RAID and would be stored back
    // as 00h.
    v.Type = RaidTypeFromCode(block.GetRaidType(), v.Type);
    v.DriveCount = block.GetRaidDriveCount();
    v.StripeSizeText = std::to_string(block.GetStripeSize());
    // Needs DriveCount already read; with a count outside 1-4 the slots keep their initial zeros.
    DecodeDeviceOrder(block.GetDeviceOrder(), v.DriveCount, v.Slots);
    return v;
}

void StoreRaidValues(const RaidValues& v, ConfigBlock& block) {
    block.SetRaidType(RaidCodeFromType(v.Type));
    block.SetRaidDriveCount(static_cast<std::uint8_t>(v.DriveCount));
    block.SetStripeSize(static_cast<std::uint16_t>(ReadLeadingDecimal(v.StripeSizeText)));
    block.SetDeviceOrder(EncodeDeviceOrder(v.Slots, v.DriveCount));
}

std::uint32_t StripeSizeValue(std::string_view text) {
    return static_cast<std::uint32_t>(ReadLeadingDecimal(text));
}

std::optional<RaidAllowance> RaidAllowanceOf(int type) {
    constexpr std::uint32_t kMinStripe = 128;
    constexpr std::uint32_t kMaxStripe = 32768;
    switch (type) {
        case kRaidNone:
            return RaidAllowance{0, 0, 0, 0, 0};
        case kRaidSpan:
            return RaidAllowance{2, kMaxRaidDrives, 0, 0, 4};
        case kRaidType41:
            return RaidAllowance{2, 2, kMinStripe, kMaxStripe, 2};
        case kRaidType43:
            return RaidAllowance{2, kMaxRaidDrives, kMinStripe, kMaxStripe, 4};
        case kRaidType42:
            return RaidAllowance{2, 2, 0, 0, 2};
        default:
            return std::nullopt;
    }
}

std::optional<RaidTypeChoice> ChooseRaidType(int type, const RaidValues& values) {
    const std::optional<RaidAllowance> allows = RaidAllowanceOf(type);
    if (!allows) return std::nullopt;
    RaidTypeChoice choice{*allows, values};
    // Set on the copy, so the caller's values stay untouched. Slots and stripe text carry over
    // from the old type unless preset below.
    choice.Values.Type = type;
    // A count the type sets itself is preset.
    if (!allows->DriveCountChangeable()) choice.Values.DriveCount = allows->MinDrives;
    // Slots 0 and 2 are the masters of the two channels; being different, they pass the device
    // order check as they stand.
    if (type == kRaidType41) {
        choice.Values.Slots[0] = 0;
        choice.Values.Slots[1] = 2;
    }
    return choice;
}

int RaidTypeFromList(int selection, int currentType) {
    return selection < 0 ? currentType : selection;
}

RaidCheckResult CheckRaidValues(const RaidValues& v) {
    // Only the upper bound is tested here; for Span and type 43h a count below 2 is refused later,
    // as a device order error.
    if (v.DriveCount > kMaxRaidDrives) return {false, kTooManyDrives, RaidField::DriveCount};
    const std::optional<RaidAllowance> allows = RaidAllowanceOf(v.Type);
    if (allows && allows->HasStripe()) {
        const std::uint32_t stripe = StripeSizeValue(v.StripeSizeText);
        const char* refusal = nullptr;
        // Tested before the lower bound, so 127 is reported as no power of two while 126 is
        // reported as too small.
        if (stripe & 1u) {
            refusal = kStripeNotPowerOfTwo;
        } else if (stripe < allows->MinStripe) {
            refusal = kStripeTooSmall;
        } else if (stripe / 2 >= allows->MaxStripe) {
            // From the next power of two on ("smaller than 65536"); sizes between fail as no power of 2.
            refusal = kStripeTooLarge;
        } else if ((stripe & (stripe - 1)) != 0) {
            // A power of two shares no bit with the number below it: 512 & 511 is 0, but 384 & 383
            // leaves 256. Zero cannot get this far, as it is under MinStripe.
            refusal = kStripeNotPowerOfTwo;
        }
        if (refusal) return {false, refusal, RaidField::StripeSize};
    }
    if (!DeviceOrderAccepted(v)) return {false, kBadDeviceOrder, RaidField::DeviceOrder};
    return {};
}

const char* RaidTypeListText(int type) {
    switch (type) {
        case kRaidNone:
            return "None RAID";
        case kRaidSpan:
            return "Span";
        default:
            return nullptr;
    }
}

const char* SlotText(int slot) {
    static constexpr const char* kNames[] = {"Channel 0, Master", "Channel 0, Slave", "Channel 1, Master",
                                             "Channel 1, Slave", "N/A"};
    // The names stand in slot number order, so the slot is the index once both bounds are checked.
    return slot >= 0 && slot <= kSlotNotApplicable ? kNames[slot] : nullptr;
}

}  // namespace quillon
