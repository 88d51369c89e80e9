// SPDX-License-Identifier: MIT
// A configuration write is one transaction under the bridge's lock: the block read afresh and
// whole, compared with the block the change was built on, recorded, written, read back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/FileLock.h"
#include "common/TextFormat.h"
#include "device/BridgeDevice.h"
#include "device/ConfigBlockBase.h"
#include "device/WriteRecorder.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/SimBridges.h"
#include "tests/support/BridgeLockHeldElsewhere.h"
#include "tests/support/BridgeLockPlace.h"

namespace quillon {
namespace {

using test::Disk;
using test::MakeBridge;

// Keeps what the bridge's record held when the core asked for the record.
class KeepingRecorder final : public WriteRecorder {
  public:
    Status Record(const BridgeDevice& device, std::string_view) override {
        kept.emplace_back(device.Configuration, device.Configuration + 512);
        keptValid = device.ConfigValid();
        if (!refuse) return {};
        return ErrorText{"the history folder is full"};
    }
    std::vector<std::vector<std::uint8_t>> kept;
    bool keptValid = false;
    bool refuse = false;
};

// The simulated bridges with their locks in a place of the test's, as the system's devices have
// theirs in /run/lock or the session's namespace.
class LockedTransport final : public ScsiTransport {
  public:
    LockedTransport(sim::SimulatedTransport& inner, std::string folder)
        : inner_(inner), folder_(std::move(folder)) {}
    ScsiHandle Open(const std::string& path, OpenFailure* why) override { return inner_.Open(path, why); }
    int Execute(ScsiHandle h, ScsiRequest& r) override { return inner_.Execute(h, r); }
    void Close(ScsiHandle h) override { inner_.Close(h); }
    std::string BridgeLockFolder() const override { return folder_; }

  private:
    sim::SimulatedTransport& inner_;
    std::string folder_;
};

std::size_t ConfigWrites(const sim::SimulatedTransport& t) {
    std::size_t n = 0;
    for (const auto& s : t.SentCommands()) n += s.cdb[0] == 0x3B;
    return n;
}

class WriteTransaction : public ::testing::Test {
  protected:
    WriteTransaction() : bridge_(MakeBridge("a", {Disk(0)}, 1)), sim_({bridge_}), device_(sim_) {
        test::IdentifyAs(device_, bridge_, Disk(0));
        InstallWriteRecorder(&recorder_);
    }
    ~WriteTransaction() override { InstallWriteRecorder(nullptr); }

    // The block as read with its wait time changed: what an editor would write.
    ConfigBlockBase Changed() {
        ConfigBlockBase next;
        next.Assign(device_.Configuration, 512);
        next.Data()[0x20] ^= 0x01;
        return next;
    }
    std::array<std::uint8_t, 512> Held() const { return sim_.Bridges()[0].configuration; }

    sim::SimulatedBridge bridge_;
    sim::SimulatedTransport sim_;
    BridgeDevice device_;
    KeepingRecorder recorder_;
};

TEST_F(WriteTransaction, TheRecordHoldsTheBlockReadUnderTheLockAndTheWriteLands) {
    ASSERT_EQ(device_.ReadConfiguration(), 1);
    const auto before = Held();
    const ConfigBlockBase next = Changed();
    EXPECT_EQ(device_.WriteConfiguration(next), 1);
    ASSERT_EQ(recorder_.kept.size(), 1u);
    EXPECT_TRUE(recorder_.keptValid);
    EXPECT_EQ(std::memcmp(recorder_.kept[0].data(), before.data(), 512), 0);
    EXPECT_EQ(std::memcmp(Held().data(), next.Data(), 512), 0);
    EXPECT_TRUE(device_.ConfigValid());
}

// Another program wrote since the block was read: nothing is written, nothing recorded, and the
// bridge's record holds what it holds now, for a reload.
TEST_F(WriteTransaction, ABlockChangedSinceItWasReadIsNotWrittenOver) {
    ASSERT_EQ(device_.ReadConfiguration(), 1);
    const ConfigBlockBase next = Changed();
    sim_.Modify("a", [](sim::SimulatedBridge& b) { b.configuration[0x30] ^= 0xFF; });
    const auto theirs = Held();
    EXPECT_EQ(device_.WriteConfiguration(next), 0);
    EXPECT_EQ(device_.LastFailure.kind, DeviceFailure::Kind::Changed);
    EXPECT_EQ(device_.LastFailure.differsAt, 0x30u);
    EXPECT_NE(
        DescribeDeviceFailure(device_.LastFailure).find("The bridge changed since it was read: rescan."),
        std::string::npos);
    EXPECT_EQ(Held(), theirs);
    EXPECT_EQ(ConfigWrites(sim_), 0u);
    EXPECT_TRUE(recorder_.kept.empty());
    EXPECT_TRUE(device_.ConfigValid());
    EXPECT_EQ(std::memcmp(device_.Configuration, theirs.data(), 512), 0);
}

// A block never read whole is no basis: the write is refused whatever the bridge holds.
TEST_F(WriteTransaction, NoBlockWasReadSoNothingIsWrittenOverIt) {
    const ConfigBlockBase next = Changed();
    ASSERT_FALSE(device_.ConfigValid());
    EXPECT_EQ(device_.WriteConfiguration(next), 0);
    EXPECT_EQ(device_.LastFailure.kind, DeviceFailure::Kind::Changed);
    EXPECT_EQ(ConfigWrites(sim_), 0u);
    EXPECT_TRUE(recorder_.kept.empty());
}

TEST_F(WriteTransaction, NoRecordNoWrite) {
    ASSERT_EQ(device_.ReadConfiguration(), 1);
    recorder_.refuse = true;
    EXPECT_EQ(device_.WriteConfiguration(Changed()), 0);
    EXPECT_EQ(device_.LastFailure.kind, DeviceFailure::Kind::NotRecorded);
    EXPECT_EQ(DescribeDeviceFailure(device_.LastFailure), "the history folder is full");
    EXPECT_EQ(ConfigWrites(sim_), 0u);
}

// A read that moved part of the block while the driver reported it whole (no residual) is
// caught by the second read, at the scan and before a write.
TEST_F(WriteTransaction, AShortReadNobodyCountedIsNoBlock) {
    for (const std::uint32_t moved : {0u, 1u, 256u, 511u}) {
        sim_.Modify("a", [&](sim::SimulatedBridge& b) {
            b.faults.shortTransferUncounted = {{sim::SimCommand::ConfigRead, moved}};
        });
        EXPECT_EQ(device_.ReadConfiguration(), 0) << moved;
        EXPECT_FALSE(device_.ConfigValid()) << moved;
        EXPECT_EQ(device_.LastFailure.kind, DeviceFailure::Kind::ReadsDisagree) << moved;
        EXPECT_EQ(device_.LastFailure.differsAt, moved) << moved;
    }
    sim_.Modify("a", [](sim::SimulatedBridge& b) { b.faults = {}; });
    ASSERT_EQ(device_.ReadConfiguration(), 1);
    const ConfigBlockBase next = Changed();
    sim_.Modify("a", [](sim::SimulatedBridge& b) {
        b.faults.shortTransferUncounted = {{sim::SimCommand::ConfigRead, 256}};
    });
    EXPECT_EQ(device_.WriteConfiguration(next), 0);
    EXPECT_EQ(device_.LastFailure.kind, DeviceFailure::Kind::ReadsDisagree);
    EXPECT_EQ(ConfigWrites(sim_), 0u);
}

// A write that did not arrive though the platform said it did, read back short the same way:
// the read-back over the complement of the block cannot pass for it.
TEST_F(WriteTransaction, AWriteTheBridgeDidNotTakeIsNotVerified) {
    ASSERT_EQ(device_.ReadConfiguration(), 1);
    sim_.Modify("a", [](sim::SimulatedBridge& b) {
        b.faults.shortTransferUncounted = {{sim::SimCommand::ConfigWrite, 100}};
    });
    EXPECT_EQ(device_.WriteConfiguration(Changed()), 0);
    EXPECT_EQ(device_.LastFailure.kind, DeviceFailure::Kind::ReadbackDiffers);
}

// Waited for up to the bound with a note (the CLI), or tried once (the desktop program's UI
// thread): either way nothing is sent while another writer holds the bridge, and the reason says
// which it was.
TEST_F(WriteTransaction, AnotherWriterHoldingTheBridgeIsWaitedForThenTheWriteIsRefused) {
    const test::BridgeLockPlace locks;
    LockedTransport locked(sim_, locks.Text());
    BridgeDevice device(locked);
    test::IdentifyAs(device, bridge_, Disk(0));
    ASSERT_EQ(device.ReadConfiguration(), 1);
    const std::string id = UniqueIdHex(device.UniqueIdBytes());
    ConfigBlockBase next;
    next.Assign(device.Configuration, 512);
    next.Data()[0x20] ^= 0x01;
    test::FakeClock clock;
    int notes = 0;
    const struct {
        const char* name;
        LockWait wait;
        std::string why;
        int notes;
    } cases[] = {
        {"waited for",
         {std::chrono::seconds(5), [&] { ++notes; }, &clock},
         "Another Quillon program kept writing to bridge " + id + " for too long; nothing was sent.",
         1},
        {"tried once", WithoutWaiting(),
         "Another Quillon program is writing to bridge " + id + "; nothing was sent.", 0},
    };
    for (const auto& c : cases) {
        notes = 0;
        const std::size_t sentBefore = sim_.SentCommands().size();
        const test::BridgeLockHeldElsewhere other(locks.Text(), id);
        ASSERT_TRUE(other.Held()) << c.name;
        EXPECT_EQ(device.WriteConfiguration(next, device.Configuration, "configuration", c.wait), 0)
            << c.name;
        EXPECT_EQ(notes, c.notes) << c.name;
        EXPECT_EQ(device.LastFailure.kind, DeviceFailure::Kind::Locked) << c.name;
        EXPECT_NE(DescribeDeviceFailure(device.LastFailure).find(c.why), std::string::npos)
            << c.name << ": " << DescribeDeviceFailure(device.LastFailure);
        EXPECT_EQ(sim_.SentCommands().size(), sentBefore) << c.name;
    }
    EXPECT_EQ(device.WriteConfiguration(next), 1);
}

}  // namespace
}  // namespace quillon
