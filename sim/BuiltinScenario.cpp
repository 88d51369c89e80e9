#include "sim/BuiltinScenario.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/BlockChecksum.h"
#include "common/TextFormat.h"
#include "sim/ScenarioFields.h"

namespace quillon::sim {
std::array<std::uint8_t, 512> SampleConfiguration(std::uint32_t vendorId, std::uint32_t modelId,
                                                  std::uint8_t productLow, std::uint8_t startWait) {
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
    for (const auto& [key, value] : fields) {
        if (!SetConfigurationField(c, key, value, error)) throw std::logic_error(error);
    }
    std::memset(&c[32], ' ', 8);  // bytes no field of ours owns
    c[511] = BlockChecksum(c.data(), c.size());
    return c;
}

std::vector<SimulatedBridge> BuiltinBridges() {
    std::vector<SimulatedBridge> out;

    SimulatedBridge disk;
    disk.name = "desk-drive";
    disk.paths = {"\\\\.\\PhysicalDrive1", "\\\\.\\CdRom0"};
    disk.chipByte = 0x06;
    disk.deviceType = 0x00;
    disk.vendor = "Tevano";
    disk.product = "FireDrive 6220";
    disk.revision = "1.05";
    disk.uniqueId = {0x00, 0x0A, 0xB0, 0x00, 0x12, 0x34, 0x56, 0x78};
    disk.configuration = SampleConfiguration(0x000AB0, 0x006220, 0x06, 5);
    out.push_back(disk);

    SimulatedBridge optical;
    optical.name = "dvd-writer";
    optical.paths = {"\\\\.\\CdRom1"};
    optical.chipByte = 0x03;
    optical.deviceType = 0x05;
    optical.removable = true;
    optical.vendor = "Tevano";
    optical.product = "OptiBox 5120";
    optical.revision = "2.1A";
    optical.uniqueId = {0x00, 0x0A, 0xB0, 0x00, 0x9A, 0xBC, 0xDE, 0xF0};
    optical.configuration = SampleConfiguration(0x000AB0, 0x005120, 0x03, 10);
    out.push_back(optical);

    SimulatedBridge tape;
    tape.name = "tape-unit";
    tape.paths = {"\\\\.\\Tape0"};
    tape.chipByte = 0x02;
    tape.deviceType = 0x01;
    tape.removable = true;
    tape.vendor = "Tevano";
    tape.product = "TapeLink 5110";
    tape.revision = "1.10";
    tape.uniqueId = {0x00, 0x0A, 0xB0, 0x00, 0x00, 0x00, 0x51, 0x10};
    tape.configuration = SampleConfiguration(0x000AB0, 0x005110, 0x02, 2);
    out.push_back(tape);

    return out;
}

}  // namespace quillon::sim
