// SPDX-License-Identifier: MIT
#include "config/BlockFields.h"

#include <algorithm>
#include <cstring>

#include "common/TextFormat.h"

namespace quillon {
namespace {

// Reads and writes single fields of a raw configuration block, taking place, width and byte order
// from the field's table row. Numbers pass through ReadWhole and WriteWhole, source flags add a
// bit mask on top of these, and texts are handled as plain characters. No block length is passed
// in, so the caller's buffer must reach the end of the field.
constexpr bool InIdOrder() {
    for (std::size_t i = 0; i < std::size(kBlockFields); ++i) {
        if (static_cast<std::size_t>(kBlockFields[i].id) != i) return false;
    }
    return true;
}
static_assert(InIdOrder(), "Field() finds a row by its FieldId");

bool IsSourceFlag(const BlockField& f) {
    return f.format == FieldFormat::TextSource || f.format == FieldFormat::IdSource;
}

// Byte i of the value (least significant first) sits here.
std::size_t At(const BlockField& f, std::size_t i) {
    // Big-endian VendorID (offset 6, width 3) has byte 0 at 8 and byte 2 at 6; little-endian
    // ProductID has byte 0 at 4.
    return f.offset + (f.order == ByteOrder::Big ? f.width - 1 - i : i);
}

// A number is at most 32 bits: a wider field (a text) has no number beyond its first four bytes,
// and shifting past them is undefined.
std::size_t NumberWidth(const BlockField& f) {
    return std::min(f.width, sizeof(std::uint32_t));
}

std::uint32_t ReadWhole(const BlockField& f, const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < NumberWidth(f); ++i)
        value |= static_cast<std::uint32_t>(bytes[At(f, i)]) << (8 * i);
    return value;
}

void WriteWhole(const BlockField& f, std::uint8_t* bytes, std::uint32_t value) {
    for (std::size_t i = 0; i < NumberWidth(f); ++i)
        bytes[At(f, i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::uint32_t ReadFieldNumber(const BlockField& field, const std::uint8_t* bytes) {
    const std::uint32_t value = ReadWhole(field, bytes);
    return IsSourceFlag(field) ? (value & field.sourceBit) != 0 : value;
}

void WriteFieldNumber(const BlockField& field, std::uint8_t* bytes, std::uint32_t value) {
    if (!IsSourceFlag(field)) return WriteWhole(field, bytes, value);
    // The flags share one word, so its other bits are read and put back: clearing 0x0002 in 0x0103
    // stores 0x0101.
    const std::uint32_t word = ReadWhole(field, bytes) & ~std::uint32_t{field.sourceBit};
    WriteWhole(field, bytes, value ? word | field.sourceBit : word);
}

std::string ReadFieldText(const BlockField& field, const std::uint8_t* bytes) {
    const auto* chars = reinterpret_cast<const char*>(bytes + field.offset);
    // A full field has no zero byte; without the width limit the read would run on into the next
    // field.
    std::string text(chars, strnlen(chars, field.width));
    while (!text.empty() && IsWhite(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && IsWhite(text[start])) ++start;
    return text.substr(start);
}

void WriteFieldText(const BlockField& field, std::uint8_t* bytes, std::string_view text) {
    // Filling first wipes the old text, so a shorter new one leaves only spaces behind it.
    std::memset(bytes + field.offset, ' ', field.width);
    std::memcpy(bytes + field.offset, text.data(), std::min(field.width, text.size()));
}

std::string FieldHexText(const BlockField& field, std::uint32_t value) {
    // A width of 4 needs its own case, since shifting a 32-bit value by 32 is undefined; width 3
    // gives 0xFFFFFF.
    const std::uint32_t mask = field.width < 4 ? (1u << (8 * field.width)) - 1 : 0xFFFFFFFFu;
    return Hex(value & mask, static_cast<int>(HexDigits(field)));
}

std::string ModeKey(const BlockField& modes, const ModeKind& kind) {
    std::string key = modes.name;
    // Only the length of "Modes" is used, with no comparison, so the row's name must end in that
    // word.
    key.erase(key.size() - std::string_view("Modes").size());  // "MasterModes": "Master"
    return key + kind.name;
}

}  // namespace quillon
