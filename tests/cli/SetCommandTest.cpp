// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "cli/ExitCode.h"
#include "testkit/SimBridges.h"
#include "tests/cli/SimCli.h"

namespace quillon::cli {
namespace {

using test::Disk;
using test::MakeBridge;

TEST(SetCommand, WaitTimeWithTheDialogsChecks) {
    const struct {
        const char* setting;
        int code;
        const char* out;
        const char* err;
        int stored;
    } cases[] = {
        {"wait-time=2", kExitOk, "Device configuration updated successfully!\n", "", 2},
        {"wait-time=35", kExitOk, "Device configuration updated successfully!\n", "", 35},
        {"wait-time= 12 ", kExitOk, "Device configuration updated successfully!\n", "", 12},
        {"wait-time=1", kExitRefused, "", "quillon-cli: Please enter an integer between 2 and 35.\n", 5},
        {"wait-time=36", kExitRefused, "", "quillon-cli: Please enter an integer between 2 and 35.\n", 5},
        {"wait-time=-3", kExitRefused, "", "quillon-cli: Please enter an integer between 2 and 35.\n", 5},
        {"wait-time=ten", kExitRefused, "", "quillon-cli: Please enter an integer.\n", 5},
        {"wait-time=", kExitRefused, "", "quillon-cli: Please enter an integer.\n", 5},
        {"wait-time=3s", kExitRefused, "", "quillon-cli: Please enter an integer.\n", 5},
    };
    for (const auto& c : cases) {
        test::SimCli cli({MakeBridge("a", {Disk(0)}, 1)});
        const auto r = cli({"set", "0", c.setting});
        EXPECT_EQ(r.code, c.code) << c.setting;
        // A write names the bridge and lists its changes before the result.
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), std::string(c.out).size())), c.out)
            << c.setting;
        if (c.code == kExitOk) {
            EXPECT_EQ(r.out.rfind("Bridge: ", 0), 0u) << c.setting;
        }
        EXPECT_EQ(r.err, c.err) << c.setting;
        EXPECT_EQ(cli.Block().GetStartWaitTime(), c.stored) << c.setting;
        EXPECT_EQ(cli.Block().GetChecksum(), cli.Block().ComputeChecksum()) << c.setting;
    }
}

TEST(SetCommand, OnlyTheWaitTimeChanges) {
    auto b = MakeBridge("a", {Disk(0)}, 1);
    b.configuration[128 + 2] = 0x10;  // a mask bit that stands for no mode
    b.configuration[132] = 0x00;      // the slave has no PIO mode
    test::RenewChecksum(b.configuration);
    test::SimCli cli({b});
    const ConfigBlock before = cli.Block();
    ASSERT_EQ(cli({"set", "0", "wait-time=20"}).code, kExitOk);
    const ConfigBlock after = cli.Block();
    EXPECT_EQ(after.GetMasterModes(), before.GetMasterModes());
    EXPECT_EQ(after.GetSlaveModes(), before.GetSlaveModes());
    for (std::size_t i = 0; i < 511; ++i) {
        if (i != ConfigBlock::kStartWaitTime) {
            EXPECT_EQ(after.Data()[i], before.Data()[i]) << i;
        }
    }
}

TEST(SetCommand, FailedWriteIsReported) {
    auto b = MakeBridge("a", {Disk(0)}, 1);
    b.faults.fail.insert(sim::SimCommand::ConfigWrite);
    test::SimCli cli({b});
    const auto r = cli({"set", "0", "wait-time=9"});
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_EQ(
        r.err,
        "quillon-cli: Error writing configuration to device!\nThe operating system reported: I/O error.\n");
}

// Another bridge took the path since the scan (disks renumbered): the identification read right
// before the write finds it, nothing is written, and the user is told to rescan. -v shows the read.
TEST(SetCommand, ABridgeNoLongerAtItsPathIsNotWritten) {
    auto b = MakeBridge("a", {Disk(0)}, 1);
    b.faults.replacedAfter = 4;  // INQUIRY, identification and the two configuration reads of the scan
    test::SimCli cli({b});
    const auto r = cli({"-v", "set", "0", "wait-time=9"});
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.err.find("Error writing configuration to device!\nThe bridge is no longer at " + Disk(0)),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Rescan and try again."), std::string::npos) << r.err;
    EXPECT_EQ(cli.ConfigWrites(), 0u);
    EXPECT_EQ(cli.Bridges()[0].writesToStranger, 0u);
    EXPECT_EQ(cli.Bridges()[0].configuration, b.configuration);
    // The trace shows the scan's identification read and the one before the write.
    std::size_t reads = 0;
    for (std::size_t at = r.err.find("3C 01 00 00 00 00 00 00 40 00"); at != std::string::npos;
         at = r.err.find("3C 01 00 00 00 00 00 00 40 00", at + 1))
        ++reads;
    EXPECT_EQ(reads, 2u) << r.err;
}

TEST(SetCommand, UnknownSettingIsAUsageError) {
    test::SimCli cli({MakeBridge("a", {Disk(0)}, 1)});
    for (const char* s : {"speed=3", "wait-time", "Wait-Time=3"}) {
        EXPECT_EQ(cli({"set", "0", s}).code, kExitUsage) << s;
    }
    EXPECT_EQ(cli.ConfigWrites(), 0u);
    EXPECT_EQ(cli({"set", "3", "wait-time=4"}).code, kExitNoDevice);
}

}  // namespace
}  // namespace quillon::cli
