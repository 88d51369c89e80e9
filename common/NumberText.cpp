// SPDX-License-Identifier: MIT
#include "common/NumberText.h"

#include <algorithm>
#include <limits>

namespace quillon {
namespace {

// Reads signed decimal integers in two ways that share one scanner, ScanSignedDigits, which moves
// the caller's index past an optional sign and the digits. ReadLeadingDecimal ignores what follows
// the number, while ReadDialogInteger goes on from that index and demands the end of the text. The
// character tests are written out, so the C locale has no say in them.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Scanned {
    std::int32_t value = 0;  // held at the 32-bit limits
    std::size_t digits = 0;
};

// An optional sign and the digits after it, starting at `i`.
Scanned ScanSignedDigits(std::string_view text, std::size_t& i) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    Scanned s;
    std::int64_t magnitude = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Growth stops once the value is past 2^31, so it stays at or below 2^31 * 10 + 9 and
        // cannot overflow 64 bits; further digits are still counted and passed over.
        if (magnitude <= kMax + 1) magnitude = magnitude * 10 + (text[i] - '0');
        ++i;
        ++s.digits;
    }
    // Clamped after the sign is applied, because the limits differ: 2147483648 becomes 2147483647,
    // but -2147483648 is kept.
    s.value = static_cast<std::int32_t>(std::clamp(negative ? -magnitude : magnitude, kMin, kMax));
    return s;
}

}  // namespace

std::int32_t ReadLeadingDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    const Scanned s = ScanSignedDigits(text, i);
    return s.digits ? s.value : 0;
}

std::optional<std::int32_t> ReadDialogInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const Scanned s = ScanSignedDigits(text, i);
    if (!s.digits) return std::nullopt;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // "12 3" stops at index 3 of 4 and is refused.
    if (i != text.size()) return std::nullopt;
    return s.value;
}

std::string EnterAnIntegerBetween(int low, int high) {
    return "Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".";
}

}  // namespace quillon
