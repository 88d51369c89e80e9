// SPDX-License-Identifier: MIT
#include "config/WorkingValues.h"

#include <string>
#include <type_traits>
#include <variant>

namespace quillon {

namespace {

// Where each working value sits in the block's field table.
using Member = std::variant<std::string WorkingValues::*, bool WorkingValues::*,
                            std::uint8_t WorkingValues::*, std::uint32_t WorkingValues::*>;
// The variant alternative held in `member` carries the value's type, so std::visit can pick the
// right conversion for each row without a separate type tag.
struct Bound {
    FieldId id;
    Member member;
};
// Loading, storing and both look-ups by id go through this table. A field without a row is neither
// loaded nor stored as a value of its own, and reads as 0 or empty.
const Bound kBound[] = {
    {FieldId::VendorText, &WorkingValues::VendorText},
    {FieldId::MasterModelText, &WorkingValues::MasterModelText},
    {FieldId::SlaveModelText, &WorkingValues::SlaveModelText},
    {FieldId::VendorTextFrom, &WorkingValues::VendorTextFrom},
    {FieldId::ModelTextFrom, &WorkingValues::ModelTextFrom},
    {FieldId::ChipIDHiFrom, &WorkingValues::ChipIDHiFrom},
    {FieldId::VendorID, &WorkingValues::VendorID},
    {FieldId::ChipIDHi, &WorkingValues::ChipIDHi},
    {FieldId::ChipIDLo, &WorkingValues::ChipIDLo},
    {FieldId::ModelID, &WorkingValues::ModelID},
    {FieldId::MasterModes, &WorkingValues::MasterModes},
    {FieldId::SlaveModes, &WorkingValues::SlaveModes},
    {FieldId::StartWaitTime, &WorkingValues::StartWaitTime},
    {FieldId::ReadMaxPayload, &WorkingValues::ReadMaxPayload},
    {FieldId::WriteMaxPayload, &WorkingValues::WriteMaxPayload},
};

// The pointer leads into the static table, so it stays valid for the whole run; null means no row
// has this id.
const Member* Find(FieldId id) {
    for (const Bound& b : kBound)
        if (b.id == id) return &b.member;
    return nullptr;
}

template <typename T>
constexpr bool kIsText = std::is_same_v<T, std::string>;

}  // namespace

std::uint16_t SourceFlagsWord(const WorkingValues& v) {
    std::uint16_t word = 0;
    if (v.VendorTextFrom) word |= ConfigBlock::kVendorTextFrom;
    if (v.ModelTextFrom) word |= ConfigBlock::kModelTextFrom;
    if (v.ChipIDHiFrom) word |= ConfigBlock::kChipIDHiFrom;
    return word;
}

void LoadFromBlock(const ConfigBlock& block, WorkingValues& v) {
    for (const Bound& b : kBound) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(v.*member)>;
                // The lambda is instantiated for every member type, so the choice must be made at
                // compile time: assigning a text to a bool member would not compile.
                if constexpr (kIsText<T>) {
                    v.*member = block.Text(b.id);
                } else {
                    // Narrows to the member's width: for an 8-bit member 0x123 would become 0x23,
                    // while a bool member takes any nonzero number as true.
                    v.*member = static_cast<T>(block.Number(b.id));
                }
            },
            b.member);
    }
}

void StoreToBlock(const WorkingValues& v, ConfigBlock& block) {
    // The word is written whole: bits that stand for no flag come back clear.
    block.SetSourceFlags(SourceFlagsWord(v));
    for (const Bound& b : kBound) {
        // Here the field's declared format decides, while LoadFromBlock goes by the member's type.
        // The two must agree for each row: a text field bound to a number member would be stored
        // as an empty text.
        if (Field(b.id).format == FieldFormat::Text) {
            block.SetText(b.id, FieldText(v, b.id));
        } else {
            block.SetNumber(b.id, FieldNumber(v, b.id));
        }
    }
}

std::uint32_t FieldNumber(const WorkingValues& v, FieldId id) {
    const Member* m = Find(id);
    if (!m) return 0;
    return std::visit(
        [&](auto member) -> std::uint32_t {
            using T = std::remove_cvref_t<decltype(v.*member)>;
            // A text member asked for as a number gives 0, which the caller cannot tell from a
            // stored 0.
            if constexpr (kIsText<T>) {
                return 0;
            } else {
                return static_cast<std::uint32_t>(v.*member);
            }
        },
        *m);
}

std::string FieldText(const WorkingValues& v, FieldId id) {
    const Member* m = Find(id);
    if (!m) return {};
    return std::visit(
        [&](auto member) -> std::string {
            using T = std::remove_cvref_t<decltype(v.*member)>;
            if constexpr (kIsText<T>) {
                return v.*member;
            } else {
                // Numbers are not turned into digits here; FormatId24 and FormatId8 do that for
                // identifiers.
                return {};
            }
        },
        *m);
}

// VendorID's field entry sets the layout for the model ID and chip ID lo as well, so changing that
// entry changes all three texts. 0x1A2B gives "001A2B".
std::string FormatId24(std::uint32_t value) {
    return FieldHexText(Field(FieldId::VendorID), value);
}

std::string FormatId8(std::uint8_t value) {
    return FieldHexText(Field(FieldId::ChipIDHi), value);
}

// Overwrites the identifier texts from the numbers, so an edit not yet parsed into its number is
// lost.
void RefreshControls(WorkingValues& v) {
    v.VendorIDText = FormatId24(v.VendorID);
    v.ModelIDText = FormatId24(v.ModelID);
    v.ChipIDLoText = FormatId24(v.ChipIDLo);
    v.ChipIDHiText = FormatId8(v.ChipIDHi);
    // Derived one way only: StoreToBlock reads ChipIDHiFrom, so a change to ChipIDHiSource alone
    // never reaches the block.
    v.ChipIDHiSource = v.ChipIDHiFrom ? 1 : 0;
}

// A product ID of 0x0C3A gives "3A". The working values stay untouched; placing the text is up to
// the caller.
std::string ChipIDHiTextFromProductID(const ConfigBlock& block) {
    return FormatId8(static_cast<std::uint8_t>(block.GetProductID() & 0xFF));
}

}  // namespace quillon
