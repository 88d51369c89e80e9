#include "sim/BuiltinScenario.h"

#include <algorithm>
#include <cstring>

namespace quillon::sim {
namespace {

void Put24(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 16);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v);
}

void PutText(std::uint8_t* p, std::size_t width, const char* text) {
    std::memset(p, ' ', width);
    std::memcpy(p, text, std::min(width, std::strlen(text)));
}

void Put32le(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::array<std::uint8_t, 512> SampleConfiguration(std::uint32_t vendorId, std::uint32_t modelId,
                                                  std::uint8_t productLow, std::uint8_t startWait) {
    std::array<std::uint8_t, 512> c{};
    c[4] = productLow;  // ProductID, little-endian
    c[5] = 0x00;
    Put24(&c[6], vendorId);
    c[9] = productLow;        // ChipIDHi
    Put24(&c[11], 0x000123);  // ChipIDLo
    c[14] = 0x03;             // vendor and model texts from this block
    c[15] = 0x00;
    c[16] = 0x00;  // no RAID
    c[17] = 0x10;  // stripe 4096
    c[18] = 0x00;
    Put24(&c[21], modelId);
    PutText(&c[24], 8, "Tevano");
    PutText(&c[32], 8, "");  // bytes no field of ours owns
    c[55] = startWait;
    c[58] = 8;  // 2048-byte payloads
    c[59] = 8;
    PutText(&c[64], 16, "MERA-6220");
    PutText(&c[80], 16, "MERA-6220");
    Put32le(&c[128], 0x00001FFF);  // PIO 4, DMA 2, UDMA 4
    Put32le(&c[132], 0x0000077F);  // PIO 4, DMA 1, UDMA 2
    unsigned sum = 0;
    for (int i = 0; i < 511; ++i) sum += c[i];
    c[511] = static_cast<std::uint8_t>(sum);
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
