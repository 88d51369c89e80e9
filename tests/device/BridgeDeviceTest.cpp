// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "device/BridgeDevice.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"

namespace quillon {
namespace {

using test::Disk;
using test::MakeBridge;

// Tries all 256 byte values, so a chip added to the table makes this test fail until the list here
// is extended too.
TEST(ChipType, RecognisesTheThreeChipsOnly) {
    for (int byte = 0; byte < 256; ++byte) {
        const ChipType* chip = FindChipType(static_cast<std::uint8_t>(byte));
        const bool supported = byte == 0x02 || byte == 0x03 || byte == 0x06;
        EXPECT_EQ(chip != nullptr, supported) << byte;
        if (chip) {
            EXPECT_EQ(ConfigurationSize(chip), 512u);
        }
    }
    EXPECT_STREQ(FindChipType(0x06)->Name, "MERA-6220");
    EXPECT_EQ(ConfigurationSize(nullptr), 0u);
    // The size is also 0 for this hand-made record, so a chip pointer that is not null does not by
    // itself promise a configuration to read.
    const ChipType odd{0x00034006u, "x"};
    EXPECT_EQ(ConfigurationSize(&odd), 0u);
}

struct ProbeCase {
    const char* what;
    std::uint8_t chip;
    sim::SimFaults faults;
    int expected;
};

// Makes one command fail and leaves the others working, so a case shows which step of the probe
// stopped it.
sim::SimFaults Failing(sim::SimCommand c) {
    sim::SimFaults f;
    f.fail.insert(c);
    return f;
}

void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.what;
}

// GoogleTest registers this suite as Cases/Probe, which lets the plain test further down use the
// suite name Probe as well.
class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, RecognisesOnlyBridges) {
    auto bridge = MakeBridge("b", {Disk(0)}, 1, GetParam().chip);
    bridge.faults = GetParam().faults;
    sim::SimulatedTransport t({bridge});
    InquiryData inquiry{};
    DeviceInfoBlock info{};
    EXPECT_EQ(ProbeBridge(t, Disk(0), inquiry, info), GetParam().expected) << GetParam().what;
    // Checked for failing cases too: ProbeBridge has to close the path on its early exits.
    EXPECT_EQ(t.OpenHandles(), 0u);
}

// Unlike a failing Identify, the command itself goes through here but brings no data, so success
// of the call is not enough to accept a bridge.
sim::SimFaults EmptyIdentify() {
    sim::SimFaults f;
    f.identifyEmpty = true;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Probe,
    ::testing::Values(ProbeCase{"chip 02", 0x02, {}, 1}, ProbeCase{"chip 03", 0x03, {}, 1},
                      ProbeCase{"chip 06", 0x06, {}, 1}, ProbeCase{"chip 01", 0x01, {}, 0},
                      ProbeCase{"chip 04", 0x04, {}, 0}, ProbeCase{"chip 05", 0x05, {}, 0},
                      ProbeCase{"chip 07", 0x07, {}, 0},
                      ProbeCase{"inquiry fails", 0x06, Failing(sim::SimCommand::Inquiry), 0},
                      ProbeCase{"identify fails", 0x06, Failing(sim::SimCommand::Identify), 0},
                      ProbeCase{"identify returns nothing", 0x06, EmptyIdentify(), 0}));

// The last argument is optional and tells why the path could not be opened; the parameterised
// cases above leave it out.
TEST(Probe, MissingPathIsNoBridge) {
    sim::SimulatedTransport t({});
    InquiryData inquiry{};
    DeviceInfoBlock info{};
    OpenFailure why = OpenFailure::None;
    EXPECT_EQ(ProbeBridge(t, Disk(3), inquiry, info, &why), 0);
    EXPECT_EQ(why, OpenFailure::NotFound);
}

// Builds the identification block the tests share: chip byte at 0, 24 characters of vendor and
// product from 4, and the revision at 28-31. No terminator is copied, and rev must point to at
// least four characters.
DeviceInfoBlock BlockWithRevision(const char rev[4]) {
    DeviceInfoBlock info{};
    info.bytes[0] = 0x06;
    std::memcpy(&info.bytes[4], "VENDOR  PRODUCT-NAME    ", 24);
    std::memcpy(&info.bytes[28], rev, 4);
    return info;
}

// The digit before the dot lands in the low byte and the two after it in the high byte, so "1.05"
// becomes 0x0501. In "x.5z" the x and the z count as 0, which leaves 0x5000 and the text "0.50".
TEST(Identify, FirmwareVersionFromRevisionCharacters) {
    struct {
        const char* rev;
        std::uint16_t version;
        const char* text;
    } cases[] = {
        {"1.05", 0x0501, "1.05"}, {"2.1A", 0x1A02, "2.1A"},
        {"F.ff", 0xFF0F, "F.FF"}, {"1.0 ", 0x0001, "1.00"},  // a non-hex character counts as 0
        {"x.5z", 0x5000, "0.50"},
    };
    for (const auto& c : cases) {
        sim::SimulatedTransport t({});
        BridgeDevice d(t);
        d.Identify(InquiryData{}, BlockWithRevision(c.rev));
        EXPECT_EQ(d.FirmwareVersion, c.version) << c.rev;
        EXPECT_EQ(d.FirmwareVersionText(), c.text) << c.rev;
    }
}

TEST(Identify, FillsTheRecordFromInquiryAndBlock) {
    sim::SimulatedTransport t({});
    BridgeDevice d(t);
    // Set beforehand to show that Identify withdraws it: a configuration read earlier need not
    // belong to the device now identified.
    d.Flags = BridgeDevice::kFlagConfigValid;
    InquiryData inquiry{};
    // Only the low five bits are the device type: 0xE5 & 0x1F = 0x05.
    inquiry[0] = 0xE5;  // qualifier bits are not part of the type
    inquiry[1] = 0x80;
    DeviceInfoBlock info = BlockWithRevision("1.05");
    // Eight different values, so a wrong offset or a changed byte order would show.
    for (int i = 0; i < 8; ++i) info.bytes[56 + i] = static_cast<std::uint8_t>(i + 1);
    d.Identify(inquiry, info);
    EXPECT_EQ(d.Flags, 0x03);  // ConfigValid cleared
    EXPECT_EQ(d.DeviceType, 0x05);
    ASSERT_NE(d.Chip, nullptr);
    EXPECT_STREQ(d.Chip->Name, "MERA-6220");
    EXPECT_EQ(d.DescriptionText(), "VENDOR  PRODUCT-NAME    1.05");
    EXPECT_EQ(d.UniqueIdBytes(), (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Identify, DescriptionEndsAtAZeroByte) {
    sim::SimulatedTransport t({});
    BridgeDevice d(t);
    DeviceInfoBlock info = BlockWithRevision("1.05");
    // The description starts at byte 4, so byte 10 is the position right after the six letters of
    // VENDOR.
    info.bytes[10] = 0;
    d.Identify(InquiryData{}, info);
    EXPECT_EQ(d.DescriptionText(), "VENDOR");
}

// Identify replaces Chip only when the lookup succeeds. On a reused record, a chip that is set may
// therefore stem from an earlier identification.
TEST(Identify, UnknownChipKeepsTheEarlierChip) {
    sim::SimulatedTransport t({});
    BridgeDevice d(t);
    DeviceInfoBlock info = BlockWithRevision("1.05");
    d.Identify(InquiryData{}, info);
    ASSERT_NE(d.Chip, nullptr);
    const ChipType* earlier = d.Chip;
    info.bytes[0] = 0x09;
    d.Identify(InquiryData{}, info);
    EXPECT_EQ(d.Chip, earlier);
}

TEST(Identify, UnknownChipOnAFreshRecordLeavesNoChip) {
    sim::SimulatedTransport t({});
    BridgeDevice d(t);
    DeviceInfoBlock info = BlockWithRevision("1.05");
    info.bytes[0] = 0x09;
    d.Identify(InquiryData{}, info);
    EXPECT_EQ(d.Chip, nullptr);
}

// Changes to the chip byte and the vendor text do not matter, while a single flipped bit at either
// end of the identifier, byte 56 or 63, breaks the match.
TEST(HasUniqueId, ComparesOnlyBytes56To63) {
    sim::SimulatedTransport t({});
    BridgeDevice d(t);
    DeviceInfoBlock a = BlockWithRevision("1.05");
    for (int i = 56; i < 64; ++i) a.bytes[i] = static_cast<std::uint8_t>(i);
    d.Identify(InquiryData{}, a);
    DeviceInfoBlock b = a;
    b.bytes[5] = 'Z';
    b.bytes[0] = 0x02;
    EXPECT_EQ(d.HasUniqueId(b), 1);
    b.bytes[63] ^= 1;
    EXPECT_EQ(d.HasUniqueId(b), 0);
    b = a;
    b.bytes[56] ^= 0x80;
    EXPECT_EQ(d.HasUniqueId(b), 0);
}

TEST(ReadConfiguration, SetsConfigValidOnlyOnSuccess) {
    auto bridge = MakeBridge("b", {Disk(0)}, 1);
    sim::SimulatedTransport ok({bridge});
    BridgeDevice d(ok);
    d.Path = Disk(0);
    // Identify has not run on this record, so the test supplies the chip, from which the
    // configuration size follows.
    d.Chip = FindChipType(0x06);
    EXPECT_EQ(d.ReadConfiguration(), 1);
    EXPECT_TRUE(d.ConfigValid());
    EXPECT_EQ(0, std::memcmp(d.Configuration, bridge.configuration.data(), 512));

    // The first transport was given a copy of the bridge, so this fault affects only the one built
    // next.
    bridge.faults.fail.insert(sim::SimCommand::ConfigRead);
    sim::SimulatedTransport failing({bridge});
    BridgeDevice e(failing);
    e.Path = Disk(0);
    e.Chip = FindChipType(0x06);
    EXPECT_EQ(e.ReadConfiguration(), 0);
    EXPECT_FALSE(e.ConfigValid());

    // No bridge answers at this path, so the read already fails on opening it.
    BridgeDevice gone(ok);
    gone.Path = Disk(9);
    gone.Chip = FindChipType(0x06);
    EXPECT_EQ(gone.ReadConfiguration(), 0);
}

}  // namespace
}  // namespace quillon
