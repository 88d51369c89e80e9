// SPDX-License-Identifier: MIT
// What keeps a CLI write from replacing a block the user never saw: another program's write between
// the scan and the write, a block that fails its own checksum, a scan that could not identify a
// path (so indexes may have shifted), a bridge whose block was never read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/ExitCode.h"
#include "testkit/SimBridges.h"
#include "tests/cli/SimCli.h"
#include "tests/support/TempFolder.h"

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;
using test::Disk;
using test::MakeBridge;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The scan sends INQUIRY, the identification read and two configuration reads; the write's
// transaction starts with the identification read again.
constexpr std::size_t kFirstCommandOfTheWrite = 4;
// Another program's byte: the vendor text's first letter, which no command below changes.
constexpr std::size_t kOtherProgramsByte = 0x10;

std::size_t RecordsIn(const fs::path& folder) {
    std::size_t n = 0;
    if (!fs::exists(folder)) return 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) n += e.is_regular_file();
    return n;
}

class AnotherWriter : public ::testing::Test {
  protected:
    AnotherWriter() : cli_({MakeBridge("a", {Disk(0)}, 1)}) {
        cli_.history = folder_.Path() / "history";
        // Between the scan and the write, another program writes to the bridge, once.
        cli_.beforeCommand = [this](std::size_t n, sim::SimulatedTransport& t) {
            if (n != kFirstCommandOfTheWrite || written_) return;
            written_ = true;
            t.Modify("a", [](sim::SimulatedBridge& b) {
                b.configuration[kOtherProgramsByte] = 'Q';
                test::RenewChecksum(b.configuration);
            });
        };
    }
    test::TempFolder folder_;
    test::SimCli cli_;
    bool written_ = false;
};

// A change to some values is made again on what the bridge holds now: both writers' changes land.
TEST_F(AnotherWriter, SetMakesItsChangeAgainOnTheNewBlock) {
    const auto r = cli_({"set", "0", "wait-time=9"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_TRUE(Has(r.err, "The bridge changed since it was read: rescan.")) << r.err;
    EXPECT_TRUE(Has(r.err, "making the change again on what the bridge holds now")) << r.err;
    EXPECT_EQ(cli_.Block().GetStartWaitTime(), 9);
    EXPECT_EQ(cli_.Block().Data()[kOtherProgramsByte], 'Q');
    EXPECT_EQ(cli_.ConfigWrites(), 1u);
    // One write, one record: the block it replaced, the other program's included.
    EXPECT_EQ(RecordsIn(*cli_.history), 1u);
}

// A whole configuration from a file was checked against the block as scanned: nothing is written.
TEST_F(AnotherWriter, ConfigLoadWritesNothingOverTheOtherChange) {
    const fs::path file = folder_.Path() / "saved.txt";
    const std::string name = file.string();
    ASSERT_EQ(cli_({"config", "save", "0", name.c_str()}).code, kExitOk);
    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find("StartWaitTime=");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, text.find('\n', at) - at, "StartWaitTime=9");
    std::ofstream(file) << text;
    written_ = false;
    const auto r = cli_({"config", "load", "0", name.c_str()});
    EXPECT_EQ(r.code, kExitFailed) << r.out << r.err;
    EXPECT_TRUE(
        Has(r.err, "Error writing configuration to device!\nThe bridge changed since it was read: rescan."))
        << r.err;
    EXPECT_EQ(cli_.ConfigWrites(), 0u);
    EXPECT_EQ(cli_.Block().Data()[kOtherProgramsByte], 'Q');
    EXPECT_EQ(RecordsIn(*cli_.history), 0u);
}

TEST(BadChecksum, AWriteOnTopOfItNeedsTheOption) {
    auto b = MakeBridge("a", {Disk(0)}, 1);
    b.configuration[511] ^= 0x5A;
    test::SimCli cli({b});
    const auto refused = cli({"set", "0", "wait-time=9"});
    EXPECT_EQ(refused.code, kExitRefused);
    EXPECT_TRUE(Has(refused.err, "does not match its own checksum")) << refused.err;
    EXPECT_TRUE(Has(refused.err, "--accept-bad-checksum")) << refused.err;
    EXPECT_EQ(cli.ConfigWrites(), 0u);
    const auto r = cli({"set", "0", "wait-time=9", "--accept-bad-checksum"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(cli.Block().GetStartWaitTime(), 9);
    EXPECT_EQ(cli.Block().GetChecksum(), cli.Block().ComputeChecksum());
}

// A path before the bridges does not answer its identification (conditions that would not
// clear): it may be a bridge that dropped out of the list, so index 0 may now be another one.
class UnidentifiedPath : public ::testing::Test {
  protected:
    UnidentifiedPath() : cli_({MakeBridge("lost", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}) {
        cli_.Bridges()[0].faults.unitAttentionAlways = {sim::SimCommand::Identify};
    }
    test::SimCli cli_;
};

TEST_F(UnidentifiedPath, ListSaysSo) {
    const auto r = cli_({"list"});
    EXPECT_EQ(r.code, kExitOk);
    EXPECT_TRUE(Has(r.err, "note: " + Disk(0) + " could not be identified (CHECK CONDITION: Unit Attention"))
        << r.err;
    EXPECT_TRUE(Has(r.err, "a bridge there is missing from the list")) << r.err;
}

TEST_F(UnidentifiedPath, AWriteByIndexIsRefusedUnlessTheBridgeIsNamed) {
    const std::string path = Disk(1);
    const struct {
        std::vector<const char*> args;
        int code;
    } cases[] = {
        {{"set", "0", "wait-time=9"}, kExitNoDevice},
        {{"set", "000AB00000000002", "wait-time=10"}, kExitOk},
        {{"set", "0", "wait-time=11", "--expect-id", "000AB00000000002"}, kExitOk},
        {{"set", path.c_str(), "wait-time=12"}, kExitOk},
    };
    int expectedWait = 5;
    for (const auto& c : cases) {
        const auto r = cli_(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[2] << r.err;
        if (c.code == kExitOk) {
            expectedWait = std::stoi(std::string(c.args[2]).substr(10));
        } else {
            EXPECT_TRUE(Has(r.err, "indexes may have shifted")) << r.err;
            EXPECT_TRUE(Has(r.err, "--expect-id 000AB00000000002")) << r.err;
            EXPECT_EQ(cli_.ConfigWrites(), 0u);
        }
        EXPECT_EQ(cli_.Block(1).GetStartWaitTime(), expectedWait) << c.args[2];
    }
}

// A bridge whose block did not arrive whole: restore builds no change list and writes nothing.
TEST(UntrustedBlock, RestoreRefusesIt) {
    test::TempFolder folder;
    test::SimCli cli({MakeBridge("a", {Disk(0)}, 1)});
    cli.history = folder.Path() / "history";
    ASSERT_EQ(cli({"set", "0", "wait-time=9"}).code, kExitOk);
    cli.Bridges()[0].faults.shortTransferUncounted = {{sim::SimCommand::ConfigRead, 256}};
    for (const char* dry : {"--dry-run", "--yes"}) {
        const auto r = cli({"restore", "0", dry});
        EXPECT_EQ(r.code, kExitIoError) << dry << r.err;
        EXPECT_TRUE(Has(r.err, "Can't get configuration information of the selected device")) << r.err;
        EXPECT_TRUE(Has(r.err, "Two reads of the configuration")) << r.err;
        EXPECT_FALSE(Has(r.out, "->")) << r.out;
        EXPECT_EQ(cli.ConfigWrites(), 0u);
    }
}

}  // namespace
}  // namespace quillon::cli
