// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "device/ScsiCommands.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/SimBridges.h"

namespace quillon::sim {
namespace {

// Drives SimulatedTransport through its injected faults and checks what a caller sees and what the
// simulated bridge keeps. Each test sets faults on a bridge, hands a copy to the transport, opens
// a handle and sends commands, mostly through the command layer. Faults therefore have to be set
// before the transport is built, and the local bridge stays as the untouched original to compare
// with Bridges(). Several faults count commands, so the order and number of commands in a test
// matter.
TEST(SimulatedTransport, CheckConditionCompletesWithSense) {
    auto b = test::MakeBridge("b", {test::Disk(0)}, 1);
    b.faults.checkCondition = {SimCommand::FirmwareWrite};
    b.faults.sense = {0x70, 0x00, 0x04, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x44, 0x00};
    SimulatedTransport t({b});
    ScopedScsiHandle h(t, test::Disk(0));
    std::uint8_t image[130] = {};
    ScsiDiagnostics d;
    EXPECT_EQ(ScsiWriteBuffer(t, h.Get(), image, sizeof image, kSelectorFirmware, &d), 0);
    EXPECT_TRUE(d.statusValid);
    EXPECT_EQ(d.scsiStatus, 0x02);
    EXPECT_EQ(d.senseReceived, 14);
    EXPECT_EQ(d.sense[2], 0x04);
    EXPECT_TRUE(t.Bridges()[0].firmware.empty()) << "a refused download must not change the bridge";
}

// What each new fault does to one command, sent on its own (no retry) and through the command
// layer (which retries UNIT ATTENTION once and BUSY a few times).
TEST(SimulatedTransport, UnitAttentionBusyAndShortTransfers) {
    auto b = test::MakeBridge("b", {test::Disk(0)}, 1);
    b.faults.unitAttentionOnce = {SimCommand::Inquiry};
    b.faults.unitAttentionAlways = {SimCommand::Identify};
    b.faults.busy = {{SimCommand::ConfigRead, 2}};
    b.faults.shortTransfer = {{SimCommand::ConfigWrite, 511}};
    SimulatedTransport t({b});
    ScopedScsiHandle h(t, test::Disk(0));

    std::uint8_t data[512] = {};
    ScsiRequest raw = BuildInquiry(data);
    // Execute returns 1 because the transport did its part; the CHECK CONDITION shows only in the
    // status. Going around the command layer keeps its retry from hiding the fault, and this
    // command uses up the single UNIT ATTENTION.
    EXPECT_EQ(t.Execute(h.Get(), raw), 1);
    EXPECT_EQ(raw.diagnostics.scsiStatus, 0x02);
    EXPECT_EQ(raw.diagnostics.sense[2] & 0x0F, 0x6);
    EXPECT_EQ(ScsiInquiry(t, h.Get(), data), 1) << "UNIT ATTENTION is raised once";

    ScsiDiagnostics d;
    EXPECT_EQ(ScsiReadBuffer(t, h.Get(), data, 64, kSelectorIdentification, &d), 0);
    // The first try and its one retry both meet UNIT ATTENTION, so the read fails.
    EXPECT_EQ(d.attempts, 2);

    EXPECT_EQ(ScsiReadBuffer(t, h.Get(), data, 512, kSelectorConfiguration, &d), 1);
    // The same diagnostics object served the read before, yet the count is 3 and not 5: attempts
    // start afresh with each call.
    EXPECT_EQ(d.attempts, 3) << "two BUSY answers, then the block";

    std::uint8_t block[512];
    // A recognisable fill, so that a block stored by mistake would show in the comparison with the
    // original configuration.
    std::fill(std::begin(block), std::end(block), 0x77);
    EXPECT_EQ(ScsiWriteBuffer(t, h.Get(), block, 512, kSelectorConfiguration, &d), 0);
    EXPECT_EQ(d.transferred, 511u);
    EXPECT_EQ(t.Bridges()[0].configuration, b.configuration) << "a write that arrived short was taken";
}

TEST(SimulatedTransport, AnotherDeviceTakesThePathAfterNCommands) {
    auto b = test::MakeBridge("b", {test::Disk(0)}, 1);
    // The first command still reaches the original bridge; from the second on, a different device
    // answers on the same open handle.
    b.faults.replacedAfter = 1;
    SimulatedTransport t({b});
    ScopedScsiHandle h(t, test::Disk(0));
    const std::string before = t.HandleIdentity(h.Get());
    std::uint8_t info[64] = {};
    ASSERT_EQ(ScsiReadBuffer(t, h.Get(), info, 64, kSelectorIdentification), 1);
    // The unique ID starts at byte 56 of the identification block, so this byte tells the two
    // devices apart.
    EXPECT_EQ(info[56], b.uniqueId[0]);
    ASSERT_EQ(ScsiReadBuffer(t, h.Get(), info, 64, kSelectorIdentification), 1);
    EXPECT_NE(info[56], b.uniqueId[0]) << "the device that took the path has its own identity";
    EXPECT_NE(t.HandleIdentity(h.Get()), before);
    std::uint8_t block[512] = {};
    // The write succeeds from the caller's side, because the other device accepts it. Only the
    // counter shows that it went astray, and the original's configuration must stay as it was.
    EXPECT_EQ(ScsiWriteBuffer(t, h.Get(), block, 512, kSelectorConfiguration), 1);
    EXPECT_EQ(t.Bridges()[0].writesToStranger, 1u);
    EXPECT_EQ(t.Bridges()[0].configuration, b.configuration);
}

TEST(SimulatedTransport, UnplugsAfterNCommands) {
    auto b = test::MakeBridge("b", {test::Disk(0)}, 1);
    // Two commands are answered and the third fails, after which the path can no longer be opened.
    b.faults.unplugAfter = 2;
    SimulatedTransport t({b});
    std::uint8_t data[64];
    {
        // The inner scope closes the handle before the path is opened again.
        ScopedScsiHandle h(t, test::Disk(0));
        EXPECT_EQ(ScsiInquiry(t, h.Get(), data), 1);
        EXPECT_EQ(ScsiReadBuffer(t, h.Get(), data, 64, 0), 1);
        EXPECT_EQ(ScsiReadBuffer(t, h.Get(), data, 64, 0), 0);
    }
    // Starts as None so that NotFound below can only have come from Open.
    OpenFailure why = OpenFailure::None;
    EXPECT_EQ(t.Open(test::Disk(0), &why), kInvalidScsiHandle);
    EXPECT_EQ(why, OpenFailure::NotFound);
}

TEST(SimulatedTransport, HangWaitsForTheTimeOutOnTheClock) {
    test::FakeClock clock;
    auto b = test::MakeBridge("b", {test::Disk(0)}, 1);
    b.faults.hang = {SimCommand::ConfigWrite};
    SimulatedTransport t({b}, clock);
    ScopedScsiHandle h(t, test::Disk(0));
    std::uint8_t block[512] = {};
    ScsiDiagnostics d;
    EXPECT_EQ(ScsiWriteBuffer(t, h.Get(), block, 512, kSelectorConfiguration, &d), 0);
    // Exactly one WRITE BUFFER time-out of 600 seconds passes, on the fake clock and not in real
    // time. A retry after the time-out would have doubled it to 1200000.
    EXPECT_EQ(clock.Slept(), 600000);
    EXPECT_EQ(d.transportError, "timed out");
}

TEST(SimulatedTransport, ReadbackFaultKeepsOneByteWrong) {
    auto b = test::MakeBridge("b", {test::Disk(0)}, 1);
    // The write itself reports success; the fault shows only when the block is read back and
    // compared. With zeros written, byte 100 returns as 0xFF and the other 511 bytes as 0x00.
    b.faults.readbackDiffersAt = 100;
    SimulatedTransport t({b});
    ScopedScsiHandle h(t, test::Disk(0));
    std::uint8_t block[512] = {}, back[512] = {};
    ASSERT_EQ(ScsiWriteBuffer(t, h.Get(), block, 512, kSelectorConfiguration), 1);
    ASSERT_EQ(ScsiReadBuffer(t, h.Get(), back, 512, kSelectorConfiguration), 1);
    for (int i = 0; i < 512; ++i) EXPECT_EQ(back[i], i == 100 ? 0xFF : 0x00) << i;
}

}  // namespace
}  // namespace quillon::sim
