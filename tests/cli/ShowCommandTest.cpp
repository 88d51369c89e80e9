// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "cli/ExitCode.h"
#include "testkit/SimBridges.h"
#include "tests/cli/SimCli.h"

namespace quillon::cli {
namespace {

using test::Disk;
using test::MakeBridge;

// A bridge whose block exercises the words show has to find.
sim::SimulatedBridge Unusual() {
    // Starting from MakeBridge's block keeps the values no setter below touches, such as the wait
    // time of 5 and the vendor text the tests expect. The edited copy must go back into
    // b.configuration, or the bridge keeps its old block.
    auto b = MakeBridge("a", {Disk(0)}, 1);
    ConfigBlock c;
    c.Assign(b.configuration.data(), 512);
    c.SetSourceFlags(0x0100);  // texts from the drives, Chip ID Hi user defined
    c.SetChipIDHi(0x0B);
    c.SetVendorID(0x00000A);
    // Going by the output the tests expect, bits 0 to 4 are PIO 0 to 4, the next ones DMA, and
    // bits 8 to 14 UDMA 0 to 6. In 7F1F bits 5 to 7 are clear, hence PIO 4, no DMA mode and UDMA
    // 6.
    c.SetMasterModes(0x00007F1F);  // no DMA mode
    c.SetRaidType(0x43);
    c.SetRaidDriveCount(3);
    c.SetStripeSize(512);
    // Two bits make a slot, lowest first: 1Bh is 00 01 10 11, so the slots hold 3, 2 and 1, shown
    // as Channel 1 Slave, Channel 1 Master and Channel 0 Slave. The drive count of 3 leaves the
    // top pair out.
    c.SetDeviceOrder(0x1B);  // 3, 2, 1
    // The unit is 256 bytes: 20 is shown as 5120, above the editor's limit of 4096.
    c.SetReadMaxPayload(20);
    // This has to follow the last setter, or the stored sum is stale and show does not print
    // (matches).
    c.UpdateChecksum();
    std::memcpy(b.configuration.data(), c.Data(), 512);
    return b;
}

TEST(ShowCommand, TextDecodesEveryField) {
    test::SimCli cli({Unusual()});
    const auto r = cli({"show", "0"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    for (const char* expected : {
             "Vendor ID:          00000A\n",
             "Chip ID Hi:         0B (user defined value)\n",
             "Chip ID Lo:         000123\n",
             "Model ID:           006220\n",
             "Vendor text:        \"Tevano\" (not used: from the ATA/ATAPI device)\n",
             "Master modes:       PIO 4, no DMA mode, UDMA 6 (mask 00007F1F)\n",
             "Slave modes:        PIO 4, DMA 1, UDMA 2 (mask 0000077F)\n",
             "Startup wait time:  5 seconds\n",
             "Read max payload:   5120 bytes (outside the editor's 512-4096)\n",
             "Write max payload:  2048 bytes\n",
             "Type:               RAID type 3, not offered by the editor's list (43h)\n",
             "Drive count:        3\n",
             "Stripe size:        512 bytes\n",
             "Device order:       1st Channel 1, Slave; 2nd Channel 1, Master; 3rd Channel 0, Slave (1Bh)\n",
             "(matches)",
         }) {
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    }
}

TEST(ShowCommand, ChecksumThatDoesNotMatchIsNamed) {
    auto b = MakeBridge("a", {Disk(0)}, 1);
    // Byte 511 holds the checksum. Flipping one bit makes it differ from the sum whatever it was,
    // while the data bytes stay as they are.
    b.configuration[511] ^= 0x01;
    test::SimCli cli({b});
    const auto r = cli({"show", "0"});
    EXPECT_NE(r.out.find("(does not match: the bytes sum to"), std::string::npos) << r.out;
}

TEST(ShowCommand, JsonUsesTheFileKeyNames) {
    test::SimCli cli({Unusual()});
    const auto r = cli({"show", "0", "--json"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const auto all = nlohmann::json::parse(r.out);
    const auto& j = all.at("configuration");
    const auto& decoded = all.at("decoded");
    EXPECT_EQ(j["VendorID"], "00000A");
    EXPECT_EQ(j["ChipIDHi"], "0B");
    EXPECT_EQ(j["VendorText"], "Tevano");
    EXPECT_EQ(j["VendorTextFrom"], false);
    EXPECT_EQ(j["ChipIDHiFrom"], true);
    EXPECT_EQ(decoded["masterPIO"], 4);
    EXPECT_TRUE(decoded["masterDMA"].is_null());
    EXPECT_EQ(decoded["masterUDMA"], 6);
    EXPECT_EQ(j["StartWaitTime"], 5);
    EXPECT_EQ(j["ReadMaxPayload"], 5120);
    EXPECT_EQ(j["RaidType"], "43");
    EXPECT_EQ(j["RaidDriveCount"], 3);
    EXPECT_EQ(j["StripeSize"], 512);
    EXPECT_EQ(decoded["deviceOrderSlots"],
              nlohmann::json({"Channel 1, Slave", "Channel 1, Master", "Channel 0, Slave"}));
    EXPECT_EQ(all["checksum"]["matches"], true);
    EXPECT_FALSE(all.contains("data"));
    EXPECT_EQ(all["bridge"]["path"], Disk(0));
}

// Found by fuzzing: a text byte that is not UTF-8 made the JSON writer throw, and `show --json`
// failed with an I/O error instead of printing the block.
TEST(ShowCommand, JsonCarriesTextsThatAreNotUtf8) {
    auto b = MakeBridge("a", {Disk(0)}, 1);
    ConfigBlock c;
    c.Assign(b.configuration.data(), 512);
    // E9 opens a multi-byte UTF-8 sequence that the end of the text cuts off, so the JSON carries
    // U+FFFD (EF BF BD) in its place. The two bad bytes of the next text give two of them.
    c.SetVendorText("Caf\xE9");
    c.SetMasterModelText("\xFF\xFEmodel");
    c.SetSlaveModelText("plain \xC3\xA9");  // UTF-8 already: kept as it is
    c.UpdateChecksum();
    std::memcpy(b.configuration.data(), c.Data(), 512);
    test::SimCli cli({b});
    const auto r = cli({"show", "0", "--json", "--hex"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const auto all = nlohmann::json::parse(r.out);
    const auto& j = all.at("configuration");
    EXPECT_EQ(j["VendorText"], "Caf\xEF\xBF\xBD");
    EXPECT_EQ(j["MasterModelText"], "\xEF\xBF\xBD\xEF\xBF\xBDmodel");
    EXPECT_EQ(j["SlaveModelText"], "plain \xC3\xA9");
    // A byte takes two hex digits, so 2 * 24 is where byte 24, the start of the vendor text,
    // begins; 43 61 66 E9 is the text as stored.
    EXPECT_EQ(std::string(all["data"]).substr(2 * 24, 8), "436166E9") << "--hex keeps the exact bytes";
}

TEST(ShowCommand, HexDumpsTheWholeBlock) {
    test::SimCli cli({MakeBridge("a", {Disk(0)}, 1)});
    const auto json = cli({"show", "0", "--json", "--hex"});
    const std::string data = nlohmann::json::parse(json.out)["data"];
    ASSERT_EQ(data.size(), 1024u);
    // Digits 12 to 17 are bytes 6 to 8, the same 00 0A B0 that the text dump below shows in those
    // places.
    EXPECT_EQ(data.substr(12, 6), "000AB0");

    const auto text = cli({"show", "0", "--hex"});
    EXPECT_NE(text.out.find("0000  00 00 00 00 06 00 00 0A B0 06"), std::string::npos) << text.out;
    // A row holds 16 bytes, so the last row of 512 bytes starts at 496 (01F0), and a row 0200
    // would lie past the block.
    EXPECT_NE(text.out.find("\n01F0 "), std::string::npos);
    EXPECT_EQ(text.out.find("\n0200 "), std::string::npos);
}

TEST(ShowCommand, UnknownDeviceExitsNoDevice) {
    test::SimCli cli({MakeBridge("a", {Disk(0)}, 1)});
    const auto r = cli({"show", "7"});
    EXPECT_EQ(r.code, kExitNoDevice);
    EXPECT_NE(r.err.find("no device at index 7"), std::string::npos) << r.err;
    EXPECT_EQ(cli({"show"}).code, kExitUsage);
}

}  // namespace
}  // namespace quillon::cli
