// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "device/linux/LinuxDeviceMap.h"
#include "testkit/SimBridges.h"
#include "testkit/linux/FakeSysfs.h"

namespace quillon {
namespace {

using test::CdRom;
using test::Disk;
using test::Tape;

// The group and number count only in valid rows; the rejected ones fill them with placeholders
// that are never compared.
struct ParseCase {
    const char* path;
    bool valid;
    ScanPathGroup group;
    unsigned number;
};

// The number must be plain decimal digits to the end of the path. PhysicalDrive01 is refused
// although 1 would be fine, so a unit cannot have two spellings of its number.
TEST(ParseScanPath, AcceptsTheThreeGroupsOnly) {
    const ParseCase cases[] = {
        {"\\\\.\\PhysicalDrive0", true, ScanPathGroup::PhysicalDrive, 0},
        {"\\\\.\\PhysicalDrive15", true, ScanPathGroup::PhysicalDrive, 15},
        {"\\\\.\\CdRom7", true, ScanPathGroup::CdRom, 7},
        {"\\\\.\\Tape0", true, ScanPathGroup::Tape, 0},
        {"\\\\.\\Tape12", true, ScanPathGroup::Tape, 12},
        {"\\\\.\\PhysicalDrive01", false, {}, 0},
        {"\\\\.\\PhysicalDrive", false, {}, 0},
        {"\\\\.\\PhysicalDrive-1", false, {}, 0},
        {"\\\\.\\CdRom1x", false, {}, 0},
        {"\\\\.\\Floppy0", false, {}, 0},
        {"PhysicalDrive0", false, {}, 0},
        {"\\\\?\\CdRom0", false, {}, 0},
        {"/dev/sda", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const ParseCase& c : cases) {
        const auto parsed = ParseScanPath(c.path);
        // Stops at a wrong verdict, since reading the group and number of an empty result would be
        // invalid.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.path;
        if (!parsed) continue;
        EXPECT_EQ(parsed->group, c.group) << c.path;
        EXPECT_EQ(parsed->number, c.number) << c.path;
    }
}

// The map is built over the fake tree before a test adds any device, so its lookups have to read
// the tree when they are called. fake must stay declared before map, whose initializer uses it.
class LinuxDeviceMapTest : public ::testing::Test {
  protected:
    test::FakeSysfs fake;
    LinuxDeviceMap map{fake.Sysfs(), fake.Dev()};

    // An unresolved path gives a text no node can have, so it cannot be confused with a device
    // whose node is empty.
    std::string Node(const std::string& path) const {
        const auto d = map.Resolve(path);
        return d ? d->node : "<none>";
    }
    std::string DevNode(const std::string& name) const { return (fake.Top() / "dev" / name).string(); }
};

TEST_F(LinuxDeviceMapTest, DisksAreNumberedInKernelNameOrder) {
    // Created out of order, among block devices that are not SCSI disks.
    int target = 0;
    // The counter gives each device its own target number, so no two share a SCSI address.
    for (const char* name : {"sdab", "sdb", "sdaa", "sdz", "sda", "loop0", "nvme0n1", "sr0", "sdc1"}) {
        fake.AddBlock(name, "0:0:" + std::to_string(target++) + ":0");
    }
    // Shorter names come first, then the alphabet decides: sdz precedes sdaa. A plain text sort
    // would put sdaa and sdab before sdb and so renumber the disks.
    EXPECT_EQ(map.ScsiDisks(), (std::vector<std::string>{"sda", "sdb", "sdz", "sdaa", "sdab"}));

    const char* expected[] = {"sda", "sdb", "sdz", "sdaa", "sdab"};
    for (int n = 0; n < 5; ++n) {
        // A disk's number is its position in that list: 3 leads to sdaa.
        const auto d = map.Resolve(Disk(n));
        ASSERT_TRUE(d) << n;
        EXPECT_EQ(d->kernelName, expected[n]);
        EXPECT_EQ(d->node, DevNode(expected[n])) << "no generic node, so the disk node";
        EXPECT_FALSE(d->generic);
    }
    EXPECT_FALSE(map.Resolve(Disk(5)));
}

TEST_F(LinuxDeviceMapTest, NoDisksWithoutSysfs) {
    // A missing sysfs is treated as a machine without devices: empty results, not an error.
    LinuxDeviceMap nowhere((fake.Top() / "missing").string(), fake.Dev());
    EXPECT_TRUE(nowhere.ScsiDisks().empty());
    EXPECT_FALSE(nowhere.Resolve(Disk(0)));
    EXPECT_FALSE(nowhere.Resolve(CdRom(0)));
    EXPECT_FALSE(nowhere.Resolve(Tape(0)));
    EXPECT_TRUE(nowhere.Describe(Disk(0)).node.empty());
}

TEST_F(LinuxDeviceMapTest, PrefersTheGenericNodeWhenItExists) {
    fake.AddBlock("sda", "0:0:0:0");
    fake.AddGeneric("sg0", "0:0:0:0");
    fake.AddNode("sg0");
    // sdb has a generic node in sysfs, but nothing created it under /dev.
    fake.AddBlock("sdb", "1:0:0:0");
    // AddGeneric only makes the sysfs entry; without AddNode there is no file to open, so Disk(1)
    // must fall back to sdb.
    fake.AddGeneric("sg1", "1:0:0:0");
    // sdc's generic node is only to be found through class/scsi_generic.
    fake.AddBlock("sdc", "2:0:0:0");
    // The match is made by the SCSI address 2:0:0:0, not by number, so the third disk leads to
    // sg4.
    fake.AddGeneric("sg4", "2:0:0:0", /*listedUnderDevice=*/false);
    fake.AddNode("sg4");
    // sdd has none.
    fake.AddBlock("sdd", "3:0:0:0");

    const auto a = map.Resolve(Disk(0));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->node, DevNode("sg0"));
    EXPECT_TRUE(a->generic);
    EXPECT_EQ(Node(Disk(1)), DevNode("sdb"));
    EXPECT_EQ(Node(Disk(2)), DevNode("sg4"));
    EXPECT_EQ(Node(Disk(3)), DevNode("sdd"));
}

TEST_F(LinuxDeviceMapTest, CdRomsAndTapesKeepTheirKernelNumbers) {
    fake.AddBlock("sr0", "0:0:0:0");
    fake.AddGeneric("sg2", "0:0:0:0");
    fake.AddNode("sg2");
    // Unlike disks, CD-ROMs are not counted: with only sr0 and sr3 present, number 3 is sr3 and
    // number 1 does not exist.
    fake.AddBlock("sr3", "1:0:0:0");
    // Without a generic node the tape is reached through nst0, because closing st0 would rewind
    // the tape.
    fake.AddTape("st0", "2:0:0:0");
    fake.AddTape("st1", "3:0:0:0");
    fake.AddGeneric("sg5", "3:0:0:0");
    fake.AddNode("sg5");

    EXPECT_EQ(Node(CdRom(0)), DevNode("sg2"));
    EXPECT_EQ(Node(CdRom(3)), DevNode("sr3"));
    EXPECT_EQ(Node(CdRom(1)), "<none>") << "no sr1 in sysfs";
    EXPECT_EQ(Node(Tape(0)), DevNode("nst0")) << "the non-rewinding tape node";
    EXPECT_EQ(Node(Tape(1)), DevNode("sg5"));
    EXPECT_EQ(Node(Tape(2)), "<none>");
    EXPECT_EQ(Node(Disk(0)), "<none>") << "CD-ROMs are no disks";
    EXPECT_EQ(Node("bogus"), "<none>");
}

TEST_F(LinuxDeviceMapTest, DescribesIdentityAndTransferLimit) {
    // The limit is given in KiB and reported in bytes: 120 becomes 122880.
    fake.AddBlock("sda", "0:0:0:0", "120");
    fake.AddGeneric("sg0", "0:0:0:0");
    fake.AddNode("sg0");
    // The newline that ends the file must not become part of the identity.
    test::FakeSysfs::Write(fake.ScsiDevice("0:0:0:0") / "ieee1394_id", "0001020304050607:00c0ff:0000\n");
    fake.AddBlock("sdb", "1:0:0:0", "32767");

    const PathInfo a = map.Describe(Disk(0));
    EXPECT_EQ(a.node, DevNode("sg0"));
    EXPECT_EQ(a.ieee1394Id, "0001020304050607:00c0ff:0000");
    EXPECT_EQ(a.maxTransferBytes, 120u * 1024);

    const PathInfo b = map.Describe(Disk(1));
    EXPECT_EQ(b.node, DevNode("sdb"));
    EXPECT_EQ(b.ieee1394Id, "") << "sdb's SCSI device has no identity, nor have its ancestors";
    EXPECT_EQ(b.maxTransferBytes, 32767u * 1024);

    EXPECT_EQ(map.Describe(Disk(2)).node, "");
}

TEST_F(LinuxDeviceMapTest, TakesTheIdentityFromAnAncestorAndSkipsBadLimits) {
    // Placed above the SCSI devices, so all three inherit it. The blanks around the text must be
    // trimmed.
    test::FakeSysfs::Write(fake.Unit() / "ieee1394_id", "  00a0b00000000001:000000:0000 \n");
    fake.AddBlock("sr0", "0:0:0:0");
    // A limit that is no number leaves the value unset, just like the limits that are absent for
    // sr0 and st0.
    fake.AddBlock("sr1", "1:0:0:0", "lots");
    fake.AddTape("st0", "2:0:0:0");

    for (const std::string& path : {CdRom(0), CdRom(1), Tape(0)}) {
        const PathInfo info = map.Describe(path);
        EXPECT_EQ(info.ieee1394Id, "00a0b00000000001:000000:0000") << path;
        EXPECT_FALSE(info.maxTransferBytes) << path;
    }
}

}  // namespace
}  // namespace quillon
