// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "cli/ExitCode.h"
#include "testkit/SimBridges.h"
#include "tests/cli/SimCli.h"

namespace quillon::cli {
namespace {

using test::Disk;
using test::MakeBridge;

// Runs `raid` on a simulated bridge that starts in a chosen RAID state and checks the exit code,
// the messages and the fields stored afterwards. WithRaid builds the starting block, a table row
// gives the arguments and the expected result, and Raid reads the same fields back from the block
// SimCli holds. A bad value or combination ends with kExitRefused, an option the RAID type does
// not offer with kExitUsage, and a write that fails its readback with kExitFailed. Each row has
// its own SimCli, so no write reaches the next row.
const char kUpdated[] = "Device configuration updated successfully!\n";
// One message covers a repeated slot, a slot set to N/A and a span of fewer than two drives.
const char kOrder[] =
    "quillon-cli: Invalid Device Order: the selected devices must be different with each other!\n";

// Starts from the block MakeBridge made and changes the RAID fields alone, so whatever differs
// after a command is the command's doing.
sim::SimulatedBridge WithRaid(std::uint8_t type, std::uint8_t count, std::uint16_t stripe,
                              std::uint8_t order) {
    auto b = MakeBridge("a", {Disk(0)}, 1);
    ConfigBlock c;
    c.Assign(b.configuration.data(), 512);
    c.SetRaidType(type);
    c.SetRaidDriveCount(count);
    c.SetStripeSize(stripe);
    c.SetDeviceOrder(order);
    // Has to follow the setters, as the checksum covers the fields they change, and precede the
    // copy into the bridge.
    c.UpdateChecksum();
    std::memcpy(b.configuration.data(), c.Data(), 512);
    return b;
}

struct RaidAfter {
    std::uint8_t type, count;
    std::uint16_t stripe;
    // Two bits a slot, slot 1 lowest: c0-master 0, c0-slave 1, c1-master 2, c1-slave 3.
    // "c1-master,c1-slave" is 2 + 3*4 = 0Eh, and "c0-master,c1-master,c1-slave" is 0 + 2*4 + 3*16
    // = 38h.
    std::uint8_t order;
};

RaidAfter Raid(const ConfigBlock& b) {
    return {b.GetRaidType(), b.GetRaidDriveCount(), b.GetStripeSize(), b.GetDeviceOrder()};
}

// The text in err is compared whole, so "" means that nothing may be said on stderr. For a refused
// row, after repeats the starting state.
struct RaidCase {
    const char* what;
    sim::SimulatedBridge bridge;
    std::vector<const char*> args;
    int code;
    const char* err;
    RaidAfter after;  // the block's RAID fields afterwards
};

TEST(RaidCommand, ChoicesChecksAndWhatIsStored) {
    const auto none = WithRaid(0x00, 0, 4096, 0x00);
    // 24h is c0-master, c0-slave, c1-master in slots 1 to 3. The bits of slot 4 are 0, which would
    // also read as c0-master, so only the drive count tells how many slots are in use.
    const auto span3 = WithRaid(0x40, 3, 4096, 0x24);
    const auto t43 = WithRaid(0x43, 2, 1024, 0x08);
    const auto t41 = WithRaid(0x41, 2, 1024, 0x08);
    // An option left out keeps its stored value. Fewer drives clear the slots no longer used: 24h
    // with two drives becomes 04h. A stripe of 65536 must be checked before it is narrowed, since
    // the 16-bit field would hold it as 0.
    const RaidCase cases[] = {
        {"span over two drives",
         none,
         {"--type", "span", "--drives", "2", "--order", "c1-master,c1-slave"},
         kExitOk,
         "",
         {0x40, 2, 4096, 0x0E}},
        {"span over four",
         none,
         {"--type", "span", "--drives", "4", "--order", "C1-SLAVE,c1-master,c0-slave,c0-master"},
         kExitOk,
         "",
         {0x40, 4, 4096, 0x1B}},
        {"span keeps 0 drives from none",
         none,
         {"--type", "span"},
         kExitRefused,
         kOrder,
         {0x00, 0, 4096, 0x00}},
        {"span with 1 drive",
         none,
         {"--type", "span", "--drives", "1", "--order", "c0-master"},
         kExitRefused,
         kOrder,
         {0x00, 0, 4096, 0x00}},
        {"span with 5 drives",
         none,
         {"--type", "span", "--drives", "5"},
         kExitRefused,
         "quillon-cli: No more than 4 drives are allowed!\n",
         {0x00, 0, 4096, 0x00}},
        {"span slot N/A",
         none,
         {"--type", "span", "--drives", "2", "--order", "c0-master,n/a"},
         kExitRefused,
         kOrder,
         {0x00, 0, 4096, 0x00}},
        {"span same slot twice",
         none,
         {"--type", "span", "--drives", "2", "--order", "c0-master,c0-master"},
         kExitRefused,
         kOrder,
         {0x00, 0, 4096, 0x00}},
        {"drive count not an integer",
         none,
         {"--type", "span", "--drives", "two"},
         kExitRefused,
         "quillon-cli: Please enter an integer.\n",
         {0x00, 0, 4096, 0x00}},
        {"stored span unchanged: slot 4 not stored", span3, {}, kExitOk, "", {0x40, 3, 4096, 0x24}},
        {"stored span to 2 drives", span3, {"--drives", "2"}, kExitOk, "", {0x40, 2, 4096, 0x04}},
        {"none clears count and order, keeps stripe",
         span3,
         {"--type", "none"},
         kExitOk,
         "",
         {0x00, 0, 4096, 0x00}},
        {"stored 43h stays 43h", t43, {"--stripe", "32768"}, kExitOk, "", {0x43, 2, 32768, 0x08}},
        {"43h stripe not a power of 2",
         t43,
         {"--stripe", "3000"},
         kExitRefused,
         "quillon-cli: Invalid stripe size: Stripe size must be power of 2!\n",
         {0x43, 2, 1024, 0x08}},
        {"43h stripe too small",
         t43,
         {"--stripe", "64"},
         kExitRefused,
         "quillon-cli: Invalid stripe size: Stripe size must be greater than 128 bytes!\n",
         {0x43, 2, 1024, 0x08}},
        {"43h stripe too large",
         t43,
         {"--stripe", "65536"},
         kExitRefused,
         "quillon-cli: Invalid stripe size: Stripe size must be smaller than 65536 bytes!\n",
         {0x43, 2, 1024, 0x08}},
        {"43h takes a drive count",
         t43,
         {"--drives", "3", "--order", "c0-master,c1-master,c1-slave"},
         kExitOk,
         "",
         {0x43, 3, 1024, 0x38}},
        {"41h order of slots 1 and 2",
         t41,
         {"--order", "c1-slave,c0-slave"},
         kExitOk,
         "",
         {0x41, 2, 1024, 0x07}},
        {"41h same slots",
         t41,
         {"--order", "c1-slave,c1-slave"},
         kExitRefused,
         kOrder,
         {0x41, 2, 1024, 0x08}},
    };
    for (const auto& c : cases) {
        test::SimCli cli({c.bridge});
        std::vector<const char*> args{"raid", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = cli(args);
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        EXPECT_EQ(r.err, c.err) << c.what;
        // A write names the bridge and lists its changes first; one that changes nothing writes nothing.
        const bool unchanged = r.out.find("Nothing to change") != std::string::npos;
        // Only the row without options leaves the block as it was; it succeeds too, but has
        // neither a change list nor the closing message.
        if (c.code == kExitOk && !unchanged) {
            // A search limited to position 0 finds the text only at the very start of the output.
            EXPECT_EQ(r.out.rfind("Bridge: ", 0), 0u) << c.what;
            EXPECT_EQ(r.out.substr(r.out.size() - std::string(kUpdated).size()), kUpdated) << c.what;
        } else if (c.code != kExitOk) {
            // A refusal comes before the bridge is named, so stdout stays empty.
            EXPECT_EQ(r.out, "") << c.what;
        }
        const RaidAfter got = Raid(cli.Block());
        EXPECT_EQ(got.type, c.after.type) << c.what;
        EXPECT_EQ(got.count, c.after.count) << c.what;
        EXPECT_EQ(got.stripe, c.after.stripe) << c.what;
        EXPECT_EQ(got.order, c.after.order) << c.what;
        // One accepted change is one configuration write; a refusal or an unchanged block is none.
        EXPECT_EQ(cli.ConfigWrites(), c.code == kExitOk && !unchanged ? 1u : 0u) << c.what;
    }
}

// These options are turned down for the type in force, stored or just chosen, before their values
// matter: `--drives 2` is a good count, but not for a bridge without RAID. Compare `--drives 5`
// with span above, which is offered and then refused for its value.
TEST(RaidCommand, ControlsTheTypeDisablesAreUsageErrors) {
    const struct {
        sim::SimulatedBridge bridge;
        std::vector<const char*> args;
    } cases[] = {
        {WithRaid(0x00, 0, 4096, 0), {"--type", "raid5"}},
        {WithRaid(0x00, 0, 4096, 0), {"--type", "span", "--order", "c2-master"}},
        {WithRaid(0x00, 0, 4096, 0),
         {"--type", "span", "--order", "c0-master,c0-slave,c1-master,c1-slave,n/a"}},
        {WithRaid(0x00, 0, 4096, 0), {"--drives", "2"}},         // read-only for None RAID
        {WithRaid(0x00, 0, 4096, 0), {"--order", "c0-master"}},  // slots disabled
        {WithRaid(0x40, 2, 4096, 0x04), {"--stripe", "512"}},    // no stripe for Span
        {WithRaid(0x41, 2, 1024, 0x08), {"--drives", "3"}},      // read-only for 41h
        {WithRaid(0x42, 2, 1024, 0x08), {"--order", "c0-master,c0-slave,c1-master"}},  // slots 3-4 disabled
    };
    for (const auto& c : cases) {
        test::SimCli cli({c.bridge});
        std::vector<const char*> args{"raid", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(cli(args).code, kExitUsage) << c.args.back();
        EXPECT_EQ(cli.ConfigWrites(), 0u);
    }
}

TEST(RaidCommand, FailedWriteIsReported) {
    auto b = WithRaid(0x00, 0, 4096, 0);
    // The simulated bridge takes the write, but byte 19 reads back different, so the failure shows
    // only when the block is compared.
    b.faults.readbackDiffersAt = 19;
    test::SimCli cli({b});
    const auto r = cli({"raid", "0", "--type", "span", "--drives", "2", "--order", "c0-master,c1-master"});
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(r.err,
              "quillon-cli: Error writing configuration to device!\n"
              "The configuration read back from the bridge differed at byte 19.\n");
}

}  // namespace
}  // namespace quillon::cli
