// SPDX-License-Identifier: MIT
#include "sim/BuiltinScenario.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/BlockChecksum.h"
#include "common/TextFormat.h"
#include "sim/ScenarioFields.h"

namespace quillon::sim {
// Builds the bridges served without a scenario folder, and the configuration block each of them
// carries. BuiltinBridges walks a constant table and, for each row, copies the identity and asks
// SampleConfiguration for a block made from the row's model, chip byte and start wait. The block
// is filled through SetConfigurationField, so offsets and byte orders stay in one table, and the
// checksum goes in last because it is computed over the filled block. Scenario files without raw
// configuration bytes start from the same sample.
std::array<std::uint8_t, 512> SampleConfiguration(std::uint32_t vendorId, std::uint32_t modelId,
                                                  std::uint8_t productLow, std::uint8_t startWait) {
    // Zero-filled, so a field not listed below, such as raiddrivecount, stays 0.
    std::array<std::uint8_t, 512> c{};
    // Through the simulator's own description of the block, by the configuration file's names.
    const std::pair<const char*, std::string> fields[] = {
        {"productid", Hex(productLow, 1)},
        {"vendorid", Hex(vendorId, 1)},
        {"chipidhi", Hex(productLow, 1)},
        {"chipidlo", "000123"},
        {"sourceflags", "3"},  // vendor and model texts from this block
        {"raidtype", "0"},     // no RAID
        {"stripesize", "4096"},
        {"modelid", Hex(modelId, 1)},
        {"vendortext", "Tevano"},
        {"startwaittime", std::to_string(startWait)},
        {"readmaxpayload", "8"},  // 2048-byte payloads
        {"writemaxpayload", "8"},
        {"mastermodeltext", "MERA-6220"},
        {"slavemodeltext", "MERA-6220"},
        {"mastermodes", "1FFF"},  // PIO 4, DMA 2, UDMA 4
        {"slavemodes", "77F"},    // PIO 4, DMA 1, UDMA 2
    };
    std::string error;
    // The values come from this program, not from a user, so a refusal is a programming error. A
    // modelId above 0xFFFFFF would end here, as modelid has three bytes.
    for (const auto& [key, value] : fields) {
        if (!SetConfigurationField(c, key, value, error)) throw std::logic_error(error);
    }
    std::memset(&c[32], ' ', 8);  // bytes no field of ours owns
    c[511] = BlockChecksum(c.data(), c.size());
    return c;
}

std::vector<SimulatedBridge> BuiltinBridges() {
    // The built-in set: a disk, an optical drive and a tape, each behind its own bridge.
    const struct {
        // Becomes the file name, as in desk-drive.bridge, when OpenScenario fills a new folder, so
        // two rows must not share one.
        const char* name;
        std::vector<std::string> paths;
        std::uint8_t chip;
        // Used twice: as the bridge's chip byte and as productLow of its block, so the two agree.
        std::uint8_t deviceType;
        bool removable;
        const char* product;
        const char* revision;
        std::array<std::uint8_t, 8> uniqueId;
        std::uint32_t modelId;
        std::uint8_t startWait;
    } kBridges[] = {
        {"desk-drive",
         {"\\\\.\\PhysicalDrive1", "\\\\.\\CdRom0"},
         0x06,
         0x00,
         false,
         "FireDrive 6220",
         "1.05",
         {0x00, 0x0A, 0xB0, 0x00, 0x12, 0x34, 0x56, 0x78},
         0x006220,
         5},
        {"dvd-writer",
         {"\\\\.\\CdRom1"},
         0x03,
         0x05,
         true,
         "OptiBox 5120",
         "2.1A",
         {0x00, 0x0A, 0xB0, 0x00, 0x9A, 0xBC, 0xDE, 0xF0},
         0x005120,
         10},
        {"tape-unit",
         {"\\\\.\\Tape0"},
         0x02,
         0x01,
         true,
         "TapeLink 5110",
         "1.10",
         {0x00, 0x0A, 0xB0, 0x00, 0x00, 0x00, 0x51, 0x10},
         0x005110,
         2},
    };
    std::vector<SimulatedBridge> out;
    for (const auto& k : kBridges) {
        SimulatedBridge b;
        b.name = k.name;
        b.paths = k.paths;
        b.chipByte = k.chip;
        b.deviceType = k.deviceType;
        b.removable = k.removable;
        b.vendor = "Tevano";
        b.product = k.product;
        b.revision = k.revision;
        b.uniqueId = k.uniqueId;
        // The vendor id repeats the first three bytes, 00 0A B0, of each uniqueId in the table.
        b.configuration = SampleConfiguration(0x000AB0, k.modelId, k.chip, k.startWait);
        out.push_back(b);
    }
    return out;
}

}  // namespace quillon::sim
