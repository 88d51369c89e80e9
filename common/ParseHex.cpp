// SPDX-License-Identifier: MIT
#include "common/ParseHex.h"

#include "common/HexDigit.h"

namespace quillon {

// Gathers the digits in a local that is stored only after the last one has passed: "1F" gives 1 *
// 16 + 15 = 31.
int ParseHex(std::string_view text, std::uint32_t& value) {
    std::uint32_t result = 0;
    for (char c : text) {
        const auto digit = HexDigitValue(c);
        if (!digit) return 0;
        result = result * 16u + *digit;
    }
    value = result;
    return 1;
}

}  // namespace quillon
