#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quillon::sim {

// Sets one configuration field of a simulated bridge by its configuration-file name (case
// ignored), so a scenario can be written by hand without a byte dump. Numbers are hex for the
// identifiers, masks and flags, decimal for the rest. False with `error` set for an unknown key or
// a bad value.
bool SetConfigurationField(std::array<std::uint8_t, 512>& block, const std::string& key,
                           const std::string& value, std::string& error);

}  // namespace quillon::sim
