// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "guest/tcmu/EmulatedLun.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/SimBridges.h"

namespace quillon::guest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The sense key, ASC and ASCQ of a reply, or -1s when it carries no fixed-format sense.
struct SenseCode {
    // No byte of a reply can equal -1, so "no sense" stays distinct from a sense of 0/0/0.
    int key = -1, asc = -1, ascq = -1;
    bool operator==(const SenseCode&) const = default;
};
// ASCQ sits at index 13, hence the minimum of 14 bytes. The mask drops the VALID bit, so 0x70 and
// 0xF0 both pass, while deferred errors (0x71) and descriptor formats come back as -1s. The key is
// the low nibble of byte 2; the upper bits are flags.
SenseCode CodeOf(const ScsiReply& r) {
    if (r.sense.size() < 14 || (r.sense[0] & 0x7F) != 0x70) return {};
    return {r.sense[2] & 0x0F, r.sense[12], r.sense[13]};
}
// Lets gtest print a mismatch readably: {0x05, 0x24, 0x00} appears as 5/24/0. The stream is set
// back to decimal so that later numbers in the message are not printed in hex.
std::ostream& operator<<(std::ostream& o, const SenseCode& c) {
    return o << c.key << '/' << std::hex << c.asc << '/' << c.ascq << std::dec;
}

// A disk bridge that also answers at a CD-ROM path, as the built-in one does.
class EmulatedLunTest : public ::testing::Test {
  protected:
    // The product name and configuration byte 55 are set to known values that the INQUIRY and READ
    // BUFFER tests look for. Once the transport is built, tests change the bridge through Modify
    // or through commands, not through this local.
    EmulatedLunTest() {
        auto b = test::MakeBridge("desk", {test::Disk(1), test::CdRom(0)}, 0x78);
        b.product = "FireDrive 6220";
        b.configuration[55] = 9;
        transport = std::make_unique<sim::SimulatedTransport>(std::vector<sim::SimulatedBridge>{b}, clock);
    }

    // The path must be one that LunKindForPath recognises, because the optional is dereferenced
    // unchecked. The bridge type passed is 0x00, so a CD-ROM path falls back to type 0x05 and a
    // tape path to 0x01.
    EmulatedLun Lun(const std::string& path) {
        const LunKind kind = *LunKindForPath(path);
        return EmulatedLun(*transport, path, kind, DeviceTypeFor(kind, 0x00));
    }
    // Returns a copy, so a snapshot taken before a command keeps its old values. Call it again to
    // see what a command changed.
    sim::SimulatedBridge Bridge() const { return transport->Bridges().at(0); }

    // Declared before the transport, which is built with it: members are destroyed in reverse
    // order, so the clock outlives the transport.
    test::FakeClock clock;
    std::unique_ptr<sim::SimulatedTransport> transport;
};

TEST(LunKinds, FollowThePathAndTheDriverThatTakesTheBridgesType) {
    EXPECT_EQ(LunKindForPath("\\\\.\\PhysicalDrive12"), LunKind::Disk);
    EXPECT_EQ(LunKindForPath("\\\\.\\CdRom0"), LunKind::CdRom);
    EXPECT_EQ(LunKindForPath("\\\\.\\Tape3"), LunKind::Tape);
    EXPECT_EQ(LunKindForPath("/dev/sg1"), std::nullopt);
    EXPECT_EQ(LunKindForPath("\\\\.\\Scanner0"), std::nullopt);

    EXPECT_EQ(PathNumber("\\\\.\\CdRom15"), 15);
    EXPECT_EQ(PathNumber("\\\\.\\PhysicalDrive0"), 0);
    EXPECT_EQ(PathNumber("\\\\.\\Tape"), -1);

    struct Case {
        LunKind kind;
        std::uint8_t bridgeType, expected;
    };
    // A bridge type is kept when the driver for that kind of path takes it, as 0x07 and 0x0E are
    // for a disk. Otherwise the kind's own type replaces it: 0x00 for Disk, 0x05 for CdRom, 0x01
    // for Tape. A disk path on a bridge of type 0x05 therefore reports 0x00.
    const Case cases[] = {
        {LunKind::Disk, 0x00, 0x00},  {LunKind::Disk, 0x07, 0x07},  {LunKind::Disk, 0x0E, 0x0E},
        {LunKind::Disk, 0x05, 0x00},  {LunKind::Disk, 0x01, 0x00},  {LunKind::CdRom, 0x05, 0x05},
        {LunKind::CdRom, 0x04, 0x04}, {LunKind::CdRom, 0x00, 0x05}, {LunKind::Tape, 0x00, 0x01},
        {LunKind::Tape, 0x01, 0x01},  {LunKind::Disk, 0x20, 0x00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceTypeFor(c.kind, c.bridgeType), c.expected)
            << "kind " << static_cast<int>(c.kind) << ", bridge type " << int{c.bridgeType};
    }
}

TEST_F(EmulatedLunTest, InquiryComesFromTheBridgeWithTheTypeOfThePath) {
    // Both paths lead to the same bridge, so the differing type and removable bit must come from
    // the path.
    for (const auto& [path, type, removable] :
         {std::tuple{test::Disk(1), 0x00, false}, {test::CdRom(0), 0x05, true}}) {
        EmulatedLun lun = Lun(path);
        Bytes data(96, 0xAA);  // the data area as a previous command left it
        // Byte 4 is the allocation length: 0x24 = 36 bytes, the size of a standard INQUIRY answer.
        // The other 60 of the 96 bytes must be zeroed.
        const ScsiReply r = lun.Execute(Bytes{0x12, 0x00, 0x00, 0x00, 0x24, 0x00}, data);
        ASSERT_EQ(r.status, 0x00) << path;
        EXPECT_EQ(r.dataInLength, 36u);
        // The low five bits hold the device type; the upper three are the qualifier.
        EXPECT_EQ(data[0] & 0x1F, type) << path;
        EXPECT_EQ((data[1] & 0x80) != 0, removable) << path;
        // The product field is 16 bytes wide and padded with blanks: the 14 characters of the name
        // are followed by two spaces.
        EXPECT_EQ(std::string(data.begin() + 16, data.begin() + 32), "FireDrive 6220  ");
        EXPECT_EQ(Bytes(data.begin() + 36, data.end()), Bytes(60, 0)) << "nothing stale beyond the answer";
    }
    // The bridge counted it: INQUIRY is one of its own commands.
    EXPECT_EQ(Bridge().commandsServed, 2u);
}

TEST_F(EmulatedLunTest, VitalProductDataOffersOnlyTheListOfPages) {
    EmulatedLun lun = Lun(test::Disk(1));
    Bytes data(255);
    // Bit 0 of byte 1 is EVPD, which turns byte 2 into a page code. The answer to page 0x00 is a
    // four-byte header whose last two bytes give the length, 1, and then one page code: page 0x00
    // itself.
    ScsiReply r = lun.Execute(Bytes{0x12, 0x01, 0x00, 0x00, 0xFF, 0x00}, data);
    ASSERT_EQ(r.status, 0x00);
    EXPECT_EQ(r.dataInLength, 5u);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 5), (Bytes{0x00, 0x00, 0x00, 0x01, 0x00}));

    const Bytes refused[] = {
        {0x12, 0x01, 0x80, 0x00, 0xFF, 0x00},  // serial number page
        {0x12, 0x01, 0xB0, 0x00, 0xFF, 0x00},  // block limits
        {0x12, 0x00, 0x80, 0x00, 0xFF, 0x00},  // a page code without EVPD
    };
    for (const Bytes& cdb : refused) {
        r = lun.Execute(cdb, data);
        EXPECT_EQ(r.status, 0x02);
        // 05/24/00 is ILLEGAL REQUEST, invalid field in CDB: the opcode is known, but the page is
        // not offered.
        EXPECT_EQ(CodeOf(r), (SenseCode{0x05, 0x24, 0x00})) << "page " << int{cdb[2]};
    }
}

TEST_F(EmulatedLunTest, ReadBufferReturnsTheBridgesBlocks) {
    EmulatedLun lun = Lun(test::CdRom(0));
    const auto bridge = Bridge();
    Bytes id(64, 0xAA);
    // Bytes 3 to 5 are the buffer offset and bytes 6 to 8 the allocation length, here 0x000040 =
    // 64. Offset 0 selects the identification block; the second read uses offset 0x00FF00, which
    // selects the configuration.
    ScsiReply r = lun.Execute(Bytes{0x3C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00}, id);
    ASSERT_EQ(r.status, 0x00);
    EXPECT_EQ(r.dataInLength, 64u);
    const auto expectedId = bridge.IdentificationBlock();
    EXPECT_EQ(id, Bytes(expectedId.begin(), expectedId.end()));

    // A data area larger than the allocation length: only the allocation is answered, the rest is zero.
    Bytes config(1024, 0xAA);
    r = lun.Execute(Bytes{0x3C, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x02, 0x00, 0x00}, config);
    ASSERT_EQ(r.status, 0x00);
    EXPECT_EQ(r.dataInLength, 512u);
    EXPECT_EQ(Bytes(config.begin(), config.begin() + 512),
              Bytes(bridge.configuration.begin(), bridge.configuration.end()));
    EXPECT_EQ(config[55], 9);
    EXPECT_EQ(Bytes(config.begin() + 512, config.end()), Bytes(512, 0));
}

TEST_F(EmulatedLunTest, WriteBufferReachesTheBridge) {
    EmulatedLun lun = Lun(test::Disk(1));
    const auto before = Bridge();
    // Starts from the block the bridge already holds, so byte 55 is the one value that changes.
    Bytes block(before.configuration.begin(), before.configuration.end());
    block[55] = 21;
    // The same offset as the configuration read, 0x00FF00, with a length of 0x000200 = 512 to
    // match the block.
    ScsiReply r = lun.Execute(Bytes{0x3B, 0x05, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x02, 0x00, 0x00}, block);
    EXPECT_EQ(r.status, 0x00);
    EXPECT_EQ(r.dataInLength, std::nullopt) << "a write returns no data";
    EXPECT_EQ(Bridge().configuration[55], 21);

    // 3000 is 0x0BB8, the length in bytes 6 to 8 of the CDB below; the two must change together.
    // At offset 0 the data is taken as a firmware image.
    Bytes image(3000);
    // The pattern makes neighbouring bytes differ, so a shifted or truncated image fails the
    // comparison.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    // The pending revision is read from these two bytes: 0x02 and 0x07 become "2.07".
    image[120] = 0x02;
    image[121] = 0x07;
    r = lun.Execute(Bytes{0x3B, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B, 0xB8, 0x00}, image);
    EXPECT_EQ(r.status, 0x00);
    EXPECT_EQ(Bridge().firmware, image);
    EXPECT_EQ(Bridge().pendingRevision, "2.07");
}

TEST_F(EmulatedLunTest, BridgeRefusalsAndFailuresBecomeCheckConditions) {
    EmulatedLun lun = Lun(test::Disk(1));
    Bytes data(64, 0xAA);

    // Another READ BUFFER mode: the bridge itself refuses it.
    ScsiReply r = lun.Execute(Bytes{0x3C, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00}, data);
    EXPECT_EQ(r.status, 0x02);
    EXPECT_EQ(CodeOf(r).key, 0x05);
    // A refused read reports no length at all, which is different from a length of zero.
    EXPECT_EQ(r.dataInLength, std::nullopt);

    // The changes made through Modify add up on the one bridge, so each later step picks a command
    // that the earlier faults do not touch, until unplugging affects them all.
    transport->Modify("desk", [](sim::SimulatedBridge& b) {
        b.faults.checkCondition = {sim::SimCommand::Identify};
        // 14 bytes, just enough for CodeOf. Key 0x04 is at index 2 and ASC 0x44 at index 12.
        b.faults.sense = {0x70, 0x00, 0x04, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x44, 0x00};
    });
    r = lun.Execute(Bytes{0x3C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00}, data);
    EXPECT_EQ(r.status, 0x02);
    EXPECT_EQ(CodeOf(r), (SenseCode{0x04, 0x44, 0x00})) << "the bridge's own sense goes through";

    // Here the call itself fails, so there is no sense from the bridge to pass on and the LUN has
    // to supply its own.
    transport->Modify("desk", [](sim::SimulatedBridge& b) { b.faults.fail = {sim::SimCommand::ConfigRead}; });
    r = lun.Execute(Bytes{0x3C, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x02, 0x00, 0x00}, data);
    EXPECT_EQ(r.status, 0x02);
    EXPECT_EQ(CodeOf(r), (SenseCode{0x04, 0x08, 0x00})) << "a failed call: communication failure";

    transport->Modify("desk", [](sim::SimulatedBridge& b) { b.unplugged = true; });
    // INQUIRY needs the bridge too, so it cannot succeed once the bridge is gone.
    r = lun.Execute(Bytes{0x12, 0x00, 0x00, 0x00, 0x24, 0x00}, data);
    EXPECT_EQ(r.status, 0x02);
    EXPECT_EQ(CodeOf(r), (SenseCode{0x02, 0x04, 0x00})) << "an unplugged bridge: not ready";
}

// What the kernel sends while it attaches sd, sr or st, and what each LUN kind answers.
TEST_F(EmulatedLunTest, AnswersWhatTheDriversNeedAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string path;
        Bytes cdb;
        // Must match the length in the CDB or, for READ and WRITE, the block count times the block
        // size.
        std::size_t dataSize;
        std::uint8_t status;
        SenseCode sense;
        Bytes answer;  // the first bytes returned, when GOOD
    };
    // All -1s: a GOOD reply is expected to carry no sense.
    const SenseCode none;
    const SenseCode noMedium{0x02, 0x3A, 0x00};
    const SenseCode invalidOpcode{0x05, 0x20, 0x00};
    // Capacity answers hold the last block address, not the count: 0x7FF with a block size of
    // 0x200 means 2048 blocks of 512 bytes, or 1 MiB. READ(10) of 8 blocks thus returns 4096
    // zeros. Mode data lengths leave out their own field: 3 of 4 bytes for MODE SENSE(6), 6 of 8
    // for MODE SENSE(10). CD-ROM commands that need a disc get "no medium"; commands the LUN kind
    // does not offer get "invalid opcode", as does an empty CDB.
    const Case cases[] = {
        {"TUR disk", test::Disk(1), {0x00, 0, 0, 0, 0, 0}, 0, 0x00, none, {}},
        {"TUR cd-rom", test::CdRom(0), {0x00, 0, 0, 0, 0, 0}, 0, 0x02, noMedium, {}},
        {"TUR tape", test::Tape(0), {0x00, 0, 0, 0, 0, 0}, 0, 0x00, none, {}},
        {"READ CAPACITY(10) disk",
         test::Disk(1),
         {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         8,
         0x00,
         none,
         {0x00, 0x00, 0x07, 0xFF, 0x00, 0x00, 0x02, 0x00}},
        {"READ CAPACITY(10) cd-rom",
         test::CdRom(0),
         {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         8,
         0x02,
         noMedium,
         {}},
        {"READ CAPACITY(10) tape",
         test::Tape(0),
         {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         8,
         0x02,
         invalidOpcode,
         {}},
        {"READ CAPACITY(16) disk",
         test::Disk(1),
         {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0},
         32,
         0x00,
         none,
         {0, 0, 0, 0, 0x00, 0x00, 0x07, 0xFF, 0x00, 0x00, 0x02, 0x00}},
        {"other SERVICE ACTION IN",
         test::Disk(1),
         {0x9E, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0},
         32,
         0x02,
         invalidOpcode,
         {}},
        {"READ(10) disk", test::Disk(1), {0x28, 0, 0, 0, 0, 0, 0, 0, 8, 0}, 4096, 0x00, none, Bytes(4096, 0)},
        {"READ(10) cd-rom", test::CdRom(0), {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 2048, 0x02, noMedium, {}},
        {"MODE SENSE(6)", test::Disk(1), {0x1A, 0, 0x3F, 0, 4, 0}, 4, 0x00, none, {0x03, 0x00, 0x00, 0x00}},
        {"MODE SENSE(10)",
         test::CdRom(0),
         {0x5A, 0, 0x2A, 0, 0, 0, 0, 0, 0x80, 0},
         128,
         0x00,
         none,
         {0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"REQUEST SENSE", test::Tape(0), {0x03, 0, 0, 0, 18, 0}, 18, 0x00, none, {0x70, 0x00, 0x00}},
        {"GET CONFIGURATION",
         test::CdRom(0),
         {0x46, 0, 0, 0, 0, 0, 0, 0, 0x10, 0},
         16,
         0x00,
         none,
         {0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00}},
        {"GET CONFIGURATION disk",
         test::Disk(1),
         {0x46, 0, 0, 0, 0, 0, 0, 0, 0x10, 0},
         16,
         0x02,
         invalidOpcode,
         {}},
        {"READ TOC", test::CdRom(0), {0x43, 0, 0, 0, 0, 0, 0, 0, 0x0C, 0}, 12, 0x02, noMedium, {}},
        {"SYNCHRONIZE CACHE", test::Disk(1), {0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0x00, none, {}},
        {"WRITE(10)", test::Disk(1), {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 512, 0x02, invalidOpcode, {}},
        {"GET EVENT STATUS",
         test::CdRom(0),
         {0x4A, 1, 0, 0, 0x10, 0, 0, 0, 8, 0},
         8,
         0x02,
         invalidOpcode,
         {}},
        {"empty CDB", test::Disk(1), {}, 0, 0x02, invalidOpcode, {}},
    };
    for (const Case& c : cases) {
        EmulatedLun lun = Lun(c.path);
        // Filled with 0xAA so that expected zeros must have been written by the LUN.
        Bytes data(c.dataSize, 0xAA);
        const ScsiReply r = lun.Execute(c.cdb, data);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(CodeOf(r), c.sense) << c.what;
        if (c.status == 0x00 && !c.answer.empty()) {
            // A reply without a length counts as 0 and stops here, before the data is compared.
            ASSERT_GE(r.dataInLength.value_or(0), c.answer.size()) << c.what;
            EXPECT_EQ(Bytes(data.begin(), data.begin() + c.answer.size()), c.answer) << c.what;
        }
    }
    // A command added to the table that goes to the bridge, such as INQUIRY or READ BUFFER, would
    // break this count.
    EXPECT_EQ(Bridge().commandsServed, 0u) << "none of these reaches the bridge";
}

}  // namespace
}  // namespace quillon::guest
