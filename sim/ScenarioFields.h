// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quillon::sim {

// The simulator's own description of the block the bridges keep, by the configuration file's
// names in lower case. It is written apart from the program's table on purpose: a test holds the
// two against each other.
struct ScenarioField {
    enum class Kind { Hex, Decimal, Text };
    enum class Order { Big, Little };
    const char* key;
    std::size_t offset;
    std::size_t width;
    Kind kind;
    Order order;
};

inline constexpr ScenarioField kScenarioFields[] = {
    {"productid", 4, 2, ScenarioField::Kind::Hex, ScenarioField::Order::Little},
    {"vendorid", 6, 3, ScenarioField::Kind::Hex, ScenarioField::Order::Big},
    {"chipidhi", 9, 1, ScenarioField::Kind::Hex, ScenarioField::Order::Big},
    {"chipidlo", 11, 3, ScenarioField::Kind::Hex, ScenarioField::Order::Big},
    {"sourceflags", 14, 2, ScenarioField::Kind::Hex, ScenarioField::Order::Little},
    {"raidtype", 16, 1, ScenarioField::Kind::Hex, ScenarioField::Order::Big},
    {"stripesize", 17, 2, ScenarioField::Kind::Decimal, ScenarioField::Order::Big},
    {"raiddrivecount", 19, 1, ScenarioField::Kind::Decimal, ScenarioField::Order::Big},
    {"deviceorder", 20, 1, ScenarioField::Kind::Hex, ScenarioField::Order::Big},
    {"modelid", 21, 3, ScenarioField::Kind::Hex, ScenarioField::Order::Big},
    {"vendortext", 24, 8, ScenarioField::Kind::Text, ScenarioField::Order::Big},
    {"startwaittime", 55, 1, ScenarioField::Kind::Decimal, ScenarioField::Order::Big},
    {"readmaxpayload", 58, 1, ScenarioField::Kind::Decimal, ScenarioField::Order::Big},
    {"writemaxpayload", 59, 1, ScenarioField::Kind::Decimal, ScenarioField::Order::Big},
    {"mastermodeltext", 64, 16, ScenarioField::Kind::Text, ScenarioField::Order::Big},
    {"slavemodeltext", 80, 16, ScenarioField::Kind::Text, ScenarioField::Order::Big},
    {"mastermodes", 128, 4, ScenarioField::Kind::Hex, ScenarioField::Order::Little},
    {"slavemodes", 132, 4, ScenarioField::Kind::Hex, ScenarioField::Order::Little},
};

// Sets one configuration field of a simulated bridge by its configuration-file name (case
// ignored), so a scenario can be written by hand without a byte dump. Numbers are hex for the
// identifiers, masks and flags, decimal for the rest. False with `error` set for an unknown key or
// a bad value.
bool SetConfigurationField(std::array<std::uint8_t, 512>& block, const std::string& key,
                           const std::string& value, std::string& error);

}  // namespace quillon::sim
