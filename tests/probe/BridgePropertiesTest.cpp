// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probe/BridgeProperties.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#include "tests/support/LimitedTransport.h"

namespace quillon::probe {
namespace {

struct Probed {
    std::string properties;
    std::vector<std::vector<std::uint8_t>> cdbs;  // every command sent
};

Probed Probe(const sim::SimulatedBridge& unit) {
    sim::SimulatedTransport sim({unit});
    test::LimitedTransport transport(sim, std::nullopt);
    Probed p;
    transport.beforeExecute = [&](const ScsiRequest& r) {
        p.cdbs.emplace_back(r.cdb.begin(), r.cdb.begin() + r.cdbLength);
    };
    const ScsiHandle h = transport.Open(test::Disk(1), nullptr);
    EXPECT_NE(h, kInvalidScsiHandle);
    p.properties = BridgeProperties(transport, h);
    transport.Close(h);
    return p;
}

// The udev rule grants a node on QUILLON_BRIDGE=1 alone: it must come for the three supported
// chips only, and for no unit whose identification cannot be read.
TEST(BridgeProperties, OnlyASupportedChipIsABridge) {
    const struct {
        std::uint8_t chip;
        const char* properties;
    } cases[] = {
        {0x02, "QUILLON_BRIDGE=1\nQUILLON_CHIP=MERA-5110\n"},
        {0x03, "QUILLON_BRIDGE=1\nQUILLON_CHIP=MERA-5120\n"},
        {0x06, "QUILLON_BRIDGE=1\nQUILLON_CHIP=MERA-6220\n"},
        {0x00, ""},
        {0x01, ""},
        {0x04, ""},
        {0x07, ""},
        {0xFF, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Probe(test::MakeBridge("unit", {test::Disk(1)}, 1, c.chip)).properties, c.properties)
            << static_cast<int>(c.chip);
    }
}

TEST(BridgeProperties, AUnitThatRefusesTheIdentificationReadIsNoBridge) {
    sim::SimulatedBridge disk = test::MakeBridge("disk", {test::Disk(1)}, 1);
    disk.faults.checkCondition = {sim::SimCommand::Identify};
    EXPECT_EQ(Probe(disk).properties, "");
    sim::SimulatedBridge silent = test::MakeBridge("silent", {test::Disk(1)}, 2);
    silent.faults.identifyEmpty = true;
    EXPECT_EQ(Probe(silent).properties, "");
}

// What reaches the unit: INQUIRY and READ BUFFER (mode 01h, selector 00h, 64 bytes), nothing else.
TEST(BridgeProperties, SendsOnlyInquiryAndTheIdentificationRead) {
    const Probed p = Probe(test::MakeBridge("unit", {test::Disk(1)}, 1));
    ASSERT_EQ(p.cdbs.size(), 2u);
    EXPECT_EQ(p.cdbs[0][0], 0x12);
    EXPECT_EQ(p.cdbs[1],
              (std::vector<std::uint8_t>{0x3C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00}));
}

}  // namespace
}  // namespace quillon::probe
