// SPDX-License-Identifier: MIT
#include "sim/ScenarioFields.h"

#include <cstring>
#include <stdexcept>

namespace quillon::sim {
// Finds the field by its key, checks the value and writes it at the table's offset, leaving the
// checksum byte to the caller. Text is padded with blanks; a number must be read to its last
// character and fit the field's width. A refused value leaves the block as it was.
bool SetConfigurationField(std::array<std::uint8_t, 512>& block, const std::string& key,
                           const std::string& value, std::string& error) {
    for (const ScenarioField& f : kScenarioFields) {
        if (key != f.key) continue;
        std::uint8_t* p = &block[f.offset];
        if (f.kind == ScenarioField::Kind::Text) {
            if (value.size() > f.width) {
                error = key + ": at most " + std::to_string(f.width) + " characters";
                return false;
            }
            std::memset(p, ' ', f.width);
            std::memcpy(p, value.data(), value.size());
            return true;
        }
        unsigned long long n = 0;
        std::size_t used = 0;
        try {
            n = std::stoull(value, &used, f.kind == ScenarioField::Kind::Hex ? 16 : 10);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != value.size() || n >> (8 * f.width)) {
            error = key + ": '" + value + "' does not fit in " + std::to_string(f.width) + " byte(s)";
            return false;
        }
        // Byte i counts from the number's low end: vendorid AB0 is stored as 00 0A B0, mastermodes
        // 1FFF as FF 1F 00 00.
        for (std::size_t i = 0; i < f.width; ++i) {
            const std::size_t at = f.order == ScenarioField::Order::Big ? f.width - 1 - i : i;
            p[at] = static_cast<std::uint8_t>(n >> (8 * i));
        }
        return true;
    }
    error = "unknown configuration field '" + key + "'";
    return false;
}

}  // namespace quillon::sim
