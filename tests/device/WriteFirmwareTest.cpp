// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "device/BridgeDevice.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"

namespace quillon {
namespace {

using test::Disk;
using test::MakeBridge;

// Fixed format: key 0x05 in byte 2, ASC 0x24 in byte 12, ASCQ 0x00 in byte 13. The key alone makes
// the write a failure.
const std::vector<std::uint8_t> kIllegalRequest = {0x70, 0, 0x05, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x24, 0x00};
// RECOVERED ERROR reports a command that completed, so the write counts as a success despite CHECK
// CONDITION and a nonzero ASC.
const std::vector<std::uint8_t> kRecoveredError = {0x70, 0, 0x01, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x17, 0x01};
const std::vector<std::uint8_t> kNoSense = {0x70, 0, 0x00, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x00, 0x00};
// Differs from kNoSense only in the ASC. That one byte names a condition and turns the result from
// 1 to 0.
const std::vector<std::uint8_t> kNoSenseWithCode = {0x70, 0, 0x00, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x29, 0x00};
// NO SENSE, "I/O process terminated": the qualifier alone names a condition.
const std::vector<std::uint8_t> kNoSenseTerminated = {0x70, 0, 0x00, 0, 0, 0,    0,
                                                      0x0A, 0, 0,    0, 0, 0x00, 0x06};
// The same condition as kIllegalRequest in descriptor format, where key, ASC and ASCQ are in bytes
// 1 to 3. Reading it at the fixed-format offsets would take the ASC 0x24 for the key.
const std::vector<std::uint8_t> kDescriptorIllegal = {0x72, 0x05, 0x24, 0x00, 0, 0, 0, 0};

// `sent` and `deviceStatus` are separate because a transfer can reach the bridge and still end
// without a status, as when the platform call fails.
struct WriteCase {
    const char* what;
    sim::SimFaults faults;
    bool unplugged;
    int expected;
    bool sent;          // a WRITE BUFFER reached the bridge
    bool deviceStatus;  // the diagnostics carry a SCSI status
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.what;
}

// Only the firmware write fails, so the identification before it succeeds and the image is sent.
sim::SimFaults Fail() {
    sim::SimFaults f;
    f.fail.insert(sim::SimCommand::FirmwareWrite);
    return f;
}

sim::SimFaults Check(std::vector<std::uint8_t> sense) {
    sim::SimFaults f;
    f.checkCondition.insert(sim::SimCommand::FirmwareWrite);
    f.sense = std::move(sense);
    return f;
}

sim::SimFaults OpenFails() {
    sim::SimFaults f;
    f.openFails = true;
    return f;
}

class WriteFirmware : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteFirmware, ReturnsTheOutcomeWithThePathClosed) {
    const WriteCase& c = GetParam();
    auto bridge = MakeBridge("disk", {Disk(0)}, 1);
    // Faults are set before the transport is built from the bridge. What the bridge holds
    // afterwards is read through transport.Bridges(), not from this variable.
    bridge.faults = c.faults;
    bridge.unplugged = c.unplugged;
    sim::SimulatedTransport transport({bridge});
    BridgeDevice device(transport);
    test::IdentifyAs(device, bridge, Disk(0));

    // The image is longer than the 700 bytes written, so the length has to come from the argument.
    // The counting pattern makes a shifted or cut copy show in the comparison with the stored
    // firmware.
    std::vector<std::uint8_t> image(1000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i);
    ScsiDiagnostics diagnostics;
    const int ret = device.WriteFirmware(image.data(), 700, &diagnostics);

    EXPECT_EQ(ret, c.expected);
    // Holds for every case, the failed open and the failed transfer included: no outcome may leave
    // a handle behind.
    EXPECT_EQ(transport.OpenHandles(), 0u);
    EXPECT_EQ(diagnostics.statusValid, c.deviceStatus);
    if (!c.deviceStatus) {
        EXPECT_FALSE(diagnostics.transportError.empty());
    }

    // Holds the commands of WriteFirmware alone. The list must be empty when the path cannot be
    // opened, so IdentifyAs has to set up the device without sending anything.
    const auto sent = transport.SentCommands();
    if (!c.sent) {
        EXPECT_TRUE(sent.empty());
        return;
    }
    // The identification again on the same handle, then the image, and after a transfer the bridge
    // took, the identification once more.
    ASSERT_EQ(sent.size(), c.expected ? 3u : 2u);
    // READ BUFFER for 0x40 = 64 bytes. It has to come before the image, since its answer decides
    // whether the image may go.
    EXPECT_EQ(sent[0].cdb,
              (std::vector<std::uint8_t>{0x3C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00}));
    // WRITE BUFFER with the length in bytes 6 to 8: 00 02 BC is 700, not the 1000 of the vector.
    EXPECT_EQ(sent[1].cdb,
              (std::vector<std::uint8_t>{0x3B, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xBC, 0x00}));
    EXPECT_EQ(sent[1].direction, ScsiDirection::DataOut);
    EXPECT_EQ(sent[1].length, 700u);
    EXPECT_EQ(sent[1].timeoutSeconds, 600u);
    // The stored bytes are compared only for the plain GOOD case. The cases that succeed through a
    // CHECK CONDITION are judged by result and commands.
    if (c.expected && c.faults.checkCondition.empty()) {
        const auto stored = transport.Bridges()[0].firmware;
        EXPECT_EQ(stored, std::vector<std::uint8_t>(image.begin(), image.begin() + 700));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFirmware,
    ::testing::Values(
        WriteCase{"good status", {}, false, 1, true, true},
        WriteCase{"platform call fails", Fail(), false, 0, true, false},
        WriteCase{"path cannot be opened", OpenFails(), false, 0, false, false},
        WriteCase{"bridge unplugged", {}, true, 0, false, false},
        WriteCase{"check condition, illegal request", Check(kIllegalRequest), false, 0, true, true},
        WriteCase{"check condition, descriptor sense", Check(kDescriptorIllegal), false, 0, true, true},
        WriteCase{"check condition, recovered error", Check(kRecoveredError), false, 1, true, true},
        WriteCase{"check condition, no sense", Check(kNoSense), false, 1, true, true},
        WriteCase{"check condition, no sense with a code", Check(kNoSenseWithCode), false, 0, true, true},
        WriteCase{"check condition, no sense with a qualifier", Check(kNoSenseTerminated), false, 0, true,
                  true}));

// Right before the image goes, the path is checked to lead to the bridge the record names: another
// bridge there (or none), and nothing is sent.
TEST(WriteFirmware, NothingIsSentWhenTheBridgeIsNoLongerAtItsPath) {
    auto bridge = MakeBridge("disk", {Disk(0)}, 1);
    // With 0 the stranger answers from the first command on, so the identification itself meets it
    // and no image follows.
    bridge.faults.replacedAfter = 0;
    sim::SimulatedTransport transport({bridge});
    BridgeDevice device(transport);
    test::IdentifyAs(device, bridge, Disk(0));
    std::vector<std::uint8_t> image(700, 0x5A);
    EXPECT_EQ(device.WriteFirmware(image.data(), 700), 0);
    EXPECT_EQ(device.LastFailure.kind, DeviceFailure::Kind::NotThisBridge);
    EXPECT_EQ(transport.Bridges()[0].writesToStranger, 0u);
    // 0x3B is the WRITE BUFFER opcode. The identification, a 0x3C, may appear in the list.
    for (const auto& sent : transport.SentCommands()) EXPECT_NE(sent.cdb[0], 0x3B);
    EXPECT_NE(DescribeDeviceFailure(device.LastFailure).find("no longer at " + Disk(0)), std::string::npos);
}

// Another device took the path between the check and the transfer: the look afterwards finds it,
// and the download is no success.
TEST(WriteFirmware, AnotherDeviceAtThePathAfterTheTransferIsNoSuccess) {
    auto bridge = MakeBridge("disk", {Disk(0)}, 1);
    bridge.faults.replacedAfter = 2;  // the identification, the image; then the stranger answers
    sim::SimulatedTransport transport({bridge});
    BridgeDevice device(transport);
    test::IdentifyAs(device, bridge, Disk(0));
    std::vector<std::uint8_t> image(700, 0x5A);
    // The image was taken without an error, yet the result is 0, because the third command, the
    // second identification, gets the stranger's answer.
    EXPECT_EQ(device.WriteFirmware(image.data(), 700), 0);
    // A kind of its own, apart from NotThisBridge: there nothing was sent, here the image had
    // already gone out.
    EXPECT_EQ(device.LastFailure.kind, DeviceFailure::Kind::ElsewhereAfter);
    EXPECT_NE(DescribeDeviceFailure(device.LastFailure).find("another device answers at " + Disk(0)),
              std::string::npos);
}

}  // namespace
}  // namespace quillon
