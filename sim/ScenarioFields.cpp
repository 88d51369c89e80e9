#include "sim/ScenarioFields.h"

#include <cstring>
#include <stdexcept>

namespace quillon::sim {
namespace {

enum class Kind { Hex, Decimal, Text };
enum class Order { Big, Little };

struct Field {
    const char* key;
    std::size_t offset;
    std::size_t width;
    Kind kind;
    Order order;
};

// Offsets and encodings of the block the bridges keep.
constexpr Field kFields[] = {
    {"productid", 4, 2, Kind::Hex, Order::Little},
    {"vendorid", 6, 3, Kind::Hex, Order::Big},
    {"chipidhi", 9, 1, Kind::Hex, Order::Big},
    {"chipidlo", 11, 3, Kind::Hex, Order::Big},
    {"sourceflags", 14, 2, Kind::Hex, Order::Little},
    {"raidtype", 16, 1, Kind::Hex, Order::Big},
    {"stripesize", 17, 2, Kind::Decimal, Order::Big},
    {"raiddrivecount", 19, 1, Kind::Decimal, Order::Big},
    {"deviceorder", 20, 1, Kind::Hex, Order::Big},
    {"modelid", 21, 3, Kind::Hex, Order::Big},
    {"vendortext", 24, 8, Kind::Text, Order::Big},
    {"startwaittime", 55, 1, Kind::Decimal, Order::Big},
    {"readmaxpayload", 58, 1, Kind::Decimal, Order::Big},
    {"writemaxpayload", 59, 1, Kind::Decimal, Order::Big},
    {"mastermodeltext", 64, 16, Kind::Text, Order::Big},
    {"slavemodeltext", 80, 16, Kind::Text, Order::Big},
    {"mastermodes", 128, 4, Kind::Hex, Order::Little},
    {"slavemodes", 132, 4, Kind::Hex, Order::Little},
};

}  // namespace

bool SetConfigurationField(std::array<std::uint8_t, 512>& block, const std::string& key,
                           const std::string& value, std::string& error) {
    for (const Field& f : kFields) {
        if (key != f.key) continue;
        std::uint8_t* p = &block[f.offset];
        if (f.kind == Kind::Text) {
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
            n = std::stoull(value, &used, f.kind == Kind::Hex ? 16 : 10);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != value.size() || n >> (8 * f.width)) {
            error = key + ": '" + value + "' does not fit in " + std::to_string(f.width) + " byte(s)";
            return false;
        }
        for (std::size_t i = 0; i < f.width; ++i) {
            const std::size_t at = f.order == Order::Big ? f.width - 1 - i : i;
            p[at] = static_cast<std::uint8_t>(n >> (8 * i));
        }
        return true;
    }
    error = "unknown configuration field '" + key + "'";
    return false;
}

}  // namespace quillon::sim
