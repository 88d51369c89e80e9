// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TextFormat.h"
#include "config/BlockChanges.h"
#include "sim/BuiltinScenario.h"

namespace quillon {
namespace {

// Every field's wording is held by the CLI's golden change list (tests/cli/OutputGoldenTest); here
// what both front ends rely on: texts as the block holds them, and no change that goes unsaid.
ConfigBlock Builtin() {
    ConfigBlock b;
    b.Assign(sim::BuiltinBridges()[0].configuration.data(), 512);
    return b;
}

TEST(BlockChanges, TextsAreQuotedAsHeldAndEveryChangedByteIsSaid) {
    const ConfigBlock before = Builtin();
    EXPECT_TRUE(BlockChangeLines(before, before).empty());

    const struct {
        const char* name;
        void (*change)(ConfigBlock&);
        std::vector<std::string> lines;
    } cases[] = {
        // A control byte stays a byte: a terminal front end escapes the line, a window shows it.
        {"a text with a control byte",
         [](ConfigBlock& b) { b.SetVendorText("A\x01z"); },
         {"Vendor text: \"Tevano\" -> \"A\x01z\""}},
        // Bits that stand for no mode change the mask alone.
        {"a mask bit of no mode",
         [](ConfigBlock& b) { b.SetMasterModes(b.GetMasterModes() | 0x8000); },
         {"Master mode mask: 00001FFF -> 00009FFF"}},
        {"a mode",
         [](ConfigBlock& b) { b.SetSlaveModes(0x00000001); },
         {"Slave modes: PIO 4, DMA 1, UDMA 2 -> PIO 0, no DMA, no UDMA",
          "Slave mode mask: 0000077F -> 00000001"}},
        {"a byte no field owns", [](ConfigBlock& b) { b.Data()[300] ^= 0x10; }, {"Other bytes: 1 differ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigBlock after = before;
        c.change(after);
        after.UpdateChecksum();
        std::vector<std::string> expected = c.lines;
        expected.push_back("Checksum: " + Hex(before.GetChecksum(), 2) + " -> " +
                           Hex(after.GetChecksum(), 2));
        EXPECT_EQ(BlockChangeLines(before, after), expected);
    }

    // Only the checksum byte differs: it is said too.
    ConfigBlock spoiled = before;
    spoiled.Data()[511] ^= 0xFF;
    EXPECT_EQ(BlockChangeLines(before, spoiled).size(), 1u);
}

}  // namespace
}  // namespace quillon
