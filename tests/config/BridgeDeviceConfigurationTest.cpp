// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "config/ConfigBlock.h"
#include "device/BridgeDevice.h"
#include "device/CQuillonDoc.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"

namespace quillon {
namespace {

using test::Disk;
using test::MakeBridge;

// One scanned bridge "a" at PhysicalDrive0, with the faults a test gives it afterwards.
class WriteConfiguration : public ::testing::Test {
  protected:
    // The document is scanned while the bridge has no faults; GetDevice(0) has a device to return
    // only after OnNewDocument() has run.
    WriteConfiguration() : transport_({MakeBridge("a", {Disk(0)}, 1)}), doc_(transport_) {
        doc_.OnNewDocument();
        device_ = doc_.GetDevice(0);
    }

    // Changes the bridge inside the transport, so the fault acts on commands sent from now on and
    // not on the scan already done.
    void Fault(const std::function<void(sim::SimFaults&)>& f) {
        transport_.Modify("a", [&](sim::SimulatedBridge& b) { f(b.faults); });
    }

    // Returns the simulated bridge's own bytes, so a test can tell what reached the chip from what
    // the device record holds.
    std::array<std::uint8_t, 512> OnBridge() const { return transport_.Bridges()[0].configuration; }

    // The bridge's block with a changed wait time and a fresh checksum.
    ConfigBlock Changed() {
        ConfigBlock block;
        EXPECT_EQ(device_->GetConfiguration(block), 1);
        block.SetStartWaitTime(33);
        block.UpdateChecksum();
        return block;
    }

    // Picks configuration writes out of the log by two CDB bytes, so the read-back and the scan's
    // commands are not counted.
    std::size_t ConfigWritesSent() const {
        std::size_t n = 0;
        for (const auto& s : transport_.SentCommands())
            if (s.cdb[0] == 0x3B && s.cdb[4] == 0xFF) ++n;
        return n;
    }

    // Members are built in this order and destroyed in reverse: the document is given the
    // transport, so the transport must come first and outlive it.
    sim::SimulatedTransport transport_;
    CQuillonDoc doc_;
    BridgeDevice* device_ = nullptr;
};

TEST_F(WriteConfiguration, GetConfigurationCopiesTheChipsSize) {
    ASSERT_NE(device_, nullptr);
    ConfigBlock block;
    ASSERT_EQ(device_->GetConfiguration(block), 1);
    EXPECT_EQ(block.ValidLength, 512u);
    EXPECT_EQ(std::memcmp(block.Data(), OnBridge().data(), 512), 0);
}

TEST_F(WriteConfiguration, VerifiedWriteKeepsConfigValid) {
    const ConfigBlock block = Changed();
    EXPECT_EQ(device_->WriteConfiguration(block), 1);
    EXPECT_TRUE(device_->ConfigValid());
    // Byte 55 holds the start wait time that Changed() set to 33.
    EXPECT_EQ(OnBridge()[55], 33);
    EXPECT_EQ(std::memcmp(device_->Configuration, block.Data(), 512), 0);
    EXPECT_EQ(transport_.OpenHandles(), 0u);
}

TEST_F(WriteConfiguration, LengthComesFromTheChipNotTheBlock) {
    ConfigBlock block = Changed();
    // A wrong length in the caller's block must not shorten the transfer.
    block.ValidLength = 32;
    ASSERT_EQ(device_->WriteConfiguration(block), 1);
    const auto sent = transport_.SentCommands();
    // The last command is the read-back and the one before it the write; both cover the full 512
    // bytes.
    EXPECT_EQ(sent.back().length, 512u);
    EXPECT_EQ(sent[sent.size() - 2].length, 512u);
    EXPECT_EQ(OnBridge()[55], 33);
}

// One way for a write to fail, with writeSent telling whether any command still reaches the
// bridge.
struct FailureCase {
    const char* what;
    std::function<void(sim::SimFaults&)> fault;
    bool writeSent;
};

TEST(WriteConfigurationFailure, LeavesConfigValidClearAndTheNextGetRefuses) {
    const FailureCase cases[] = {
        {"path cannot be opened", [](sim::SimFaults& f) { f.openFails = true; }, false},
        {"write fails", [](sim::SimFaults& f) { f.fail.insert(sim::SimCommand::ConfigWrite); }, true},
        {"read-back fails", [](sim::SimFaults& f) { f.fail.insert(sim::SimCommand::ConfigRead); }, true},
        {"read-back differs", [](sim::SimFaults& f) { f.readbackDiffersAt = 300; }, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own transport and document, because a failed write leaves the device
        // refusing further reads of its configuration.
        sim::SimulatedTransport t({MakeBridge("a", {Disk(0)}, 1)});
        CQuillonDoc doc(t);
        doc.OnNewDocument();
        BridgeDevice& d = *doc.GetDevice(0);
        ConfigBlock block;
        ASSERT_EQ(d.GetConfiguration(block), 1);
        block.SetStartWaitTime(33);
        block.UpdateChecksum();
        // The fault is set only after the scan and the first GetConfiguration have succeeded, so
        // it hits the write alone.
        t.Modify("a", [&](sim::SimulatedBridge& b) { c.fault(b.faults); });
        // The scan has already sent commands, so only the growth from here tells whether the write
        // sent any.
        const std::size_t before = t.SentCommands().size();

        EXPECT_EQ(d.WriteConfiguration(block), 0) << c.what;
        EXPECT_FALSE(d.ConfigValid()) << c.what;
        EXPECT_EQ(t.SentCommands().size() > before, c.writeSent) << c.what;

        // A refused read must leave the caller's block as it was, so a marker byte and the length
        // of 0 are checked afterwards.
        ConfigBlock untouched;
        untouched.Data()[0] = 0x5A;
        EXPECT_EQ(d.GetConfiguration(untouched), 0) << c.what;
        EXPECT_EQ(untouched.ValidLength, 0u) << c.what;
        EXPECT_EQ(untouched.Data()[0], 0x5A) << c.what;
        EXPECT_EQ(t.OpenHandles(), 0u) << c.what;
    }
}

TEST_F(WriteConfiguration, DifferingReadBackLeavesTheBytesReadInTheRecord) {
    // The simulator flips every bit of byte 55 on reading back, so 33 (21h) returns as DEh. The
    // record then holds what was read and not what was sent.
    Fault([](sim::SimFaults& f) { f.readbackDiffersAt = 55; });
    const ConfigBlock block = Changed();
    EXPECT_EQ(device_->WriteConfiguration(block), 0);
    EXPECT_EQ(device_->Configuration[55], static_cast<std::uint8_t>(33 ^ 0xFF));
    EXPECT_EQ(ConfigWritesSent(), 1u);  // no retry
}

TEST_F(WriteConfiguration, FailedOpenKeepsTheRecordsBytes) {
    const std::uint8_t before = device_->Configuration[55];
    Fault([](sim::SimFaults& f) { f.openFails = true; });
    // Changed() still succeeds with this fault set, since GetConfiguration copies the record and
    // does not open the path.
    EXPECT_EQ(device_->WriteConfiguration(Changed()), 0);
    EXPECT_EQ(device_->Configuration[55], before);
    EXPECT_EQ(ConfigWritesSent(), 0u);
}

}  // namespace
}  // namespace quillon
