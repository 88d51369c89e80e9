// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "device/CQuillonDoc.h"
#include "device/linux/LinuxScsiTransport.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#include "testkit/linux/FakeSysfs.h"

namespace quillon {
namespace {

// The Linux transport's view of a fake machine (which paths a scan probes, which nodes open),
// with the commands answered by simulated bridges at those paths, since SG_IO cannot reach an
// empty file standing for a node.
class FakeMachineTransport final : public ScsiTransport {
  public:
    FakeMachineTransport(const test::FakeSysfs& fake, bool firewireOnly,
                         std::vector<sim::SimulatedBridge> bridges)
        : linux_({fake.Sysfs(), fake.Dev(), firewireOnly}), sim_(std::move(bridges)) {}

    ScsiHandle Open(const std::string& path, OpenFailure* why) override {
        const ScsiHandle real = linux_.Open(path, why);
        if (real == kInvalidScsiHandle) return real;
        linux_.Close(real);
        opened.insert(path);
        return sim_.Open(path, why);
    }
    int Execute(ScsiHandle h, ScsiRequest& r) override { return sim_.Execute(h, r); }
    void Close(ScsiHandle h) override { sim_.Close(h); }
    std::vector<std::string> ScanPaths() const override { return linux_.ScanPaths(); }
    PathInfo DescribePath(const std::string& path) const override { return linux_.DescribePath(path); }

    // Paths that received at least one command.
    std::set<std::string> Commanded() const {
        std::set<std::string> paths;
        for (const auto& s : sim_.SentCommands()) paths.insert(s.path);
        return paths;
    }

    std::set<std::string> opened;

  private:
    LinuxScsiTransport linux_;
    sim::SimulatedTransport sim_;
};

// A server's worth of disks, sda ... sdt, each with its generic node; only the twentieth, sdt,
// sits behind a FireWire bridge (its SCSI device shows an IEEE 1394 identity). Every disk answers
// INQUIRY like any SCSI disk would; sdt is the bridge.
class TwentyDisks : public ::testing::Test {
  protected:
    TwentyDisks() {
        for (int i = 0; i < 20; ++i) {
            const std::string name = std::string("sd") + static_cast<char>('a' + i);
            const std::string hctl = std::to_string(i) + ":0:0:0";
            fake.AddBlock(name, hctl);
            fake.AddGeneric("sg" + std::to_string(i), hctl);
            fake.AddNode("sg" + std::to_string(i));
            disks.push_back(fake.Dev() + "/" + name);
        }
        test::FakeSysfs::Write(fake.ScsiDevice("19:0:0:0") / "ieee1394_id", "00a0b00000000001:000000:0000\n");
    }

    std::vector<sim::SimulatedBridge> Bridges() const {
        std::vector<sim::SimulatedBridge> b = {test::MakeBridge("bridge", {disks[19]}, 1)};
        // The other disks are plain disks: present, answering, but no bridge.
        for (int i = 0; i < 19; ++i) {
            sim::SimulatedBridge plain = test::MakeBridge("disk" + std::to_string(i), {disks[i]}, 0x40);
            plain.chipByte = 0x00;
            b.push_back(plain);
        }
        return b;
    }

    test::FakeSysfs fake;
    std::vector<std::string> disks;
};

TEST_F(TwentyDisks, TheBridgeAtTheTwentiethDiskIsListedUnderItsNode) {
    FakeMachineTransport transport(fake, false, Bridges());
    CQuillonDoc doc(transport);
    doc.OnNewDocument();
    ASSERT_EQ(doc.DeviceCount(), 1);
    EXPECT_EQ(doc.GetDevice(0)->Path, disks[19]);
    EXPECT_EQ(transport.DescribePath(disks[19]).node, fake.Dev() + "/sg19");
    // Every disk was looked at, the FireWire-attached one first.
    const std::vector<std::string> scanned = transport.ScanPaths();
    ASSERT_EQ(scanned.size(), 20u);
    EXPECT_EQ(scanned.front(), disks[19]);
    EXPECT_EQ(transport.Commanded().size(), 20u);
}

TEST_F(TwentyDisks, FirewireOnlySendsNothingToANodeWithoutAnIeee1394Identity) {
    for (const ScanMode mode : {ScanMode::Concurrent, ScanMode::Sequential}) {
        FakeMachineTransport transport(fake, true, Bridges());
        CQuillonDoc doc(transport);
        doc.SetScanMode(mode);
        doc.OnNewDocument();
        ASSERT_EQ(doc.DeviceCount(), 1);
        EXPECT_EQ(doc.GetDevice(0)->Path, disks[19]);
        EXPECT_EQ(transport.Commanded(), std::set<std::string>{disks[19]});
        EXPECT_EQ(transport.opened, std::set<std::string>{disks[19]});
        // Named directly, an internal disk does not open either.
        OpenFailure why = OpenFailure::None;
        EXPECT_EQ(transport.Open(disks[0], &why), kInvalidScsiHandle);
    }
}

TEST(LinuxScanPaths, FirewireUnitsFirstThenDisksCdromsAndTapesInKernelOrder) {
    test::FakeSysfs fake;
    fake.AddBlock("sdb", "0:0:1:0");
    fake.AddBlock("sda", "0:0:0:0");
    fake.AddBlock("sdaa", "0:0:2:0");
    fake.AddBlock("sda1", "0:0:0:0");  // a partition's name: not scanned
    fake.AddBlock("sr10", "1:0:0:0");
    fake.AddBlock("sr2", "1:0:1:0");
    fake.AddBlock("loop0", "9:0:0:0");
    fake.AddTape("st0", "2:0:0:0");
    fake.AddTape("st1", "2:0:1:0");
    test::FakeSysfs::Write(fake.ScsiDevice("1:0:0:0") / "ieee1394_id", "0001:0:0\n");
    test::FakeSysfs::Write(fake.ScsiDevice("2:0:1:0") / "ieee1394_id", "0002:0:0\n");
    test::FakeSysfs::Write(fake.ScsiDevice("0:0:2:0") / "ieee1394_id", "0003:0:0\n");
    const std::string dev = fake.Dev() + "/";

    const LinuxScsiTransport all({fake.Sysfs(), fake.Dev(), false});
    EXPECT_EQ(all.ScanPaths(), (std::vector<std::string>{dev + "sdaa", dev + "sr10", dev + "st1", dev + "sda",
                                                         dev + "sdb", dev + "sr2", dev + "st0"}));
    const LinuxScsiTransport firewire({fake.Sysfs(), fake.Dev(), true});
    EXPECT_EQ(firewire.ScanPaths(), (std::vector<std::string>{dev + "sdaa", dev + "sr10", dev + "st1"}));

    test::FakeSysfs empty;
    EXPECT_TRUE(LinuxScsiTransport({empty.Sysfs(), empty.Dev(), false}).ScanPaths().empty());
}

TEST(LinuxScanPaths, TheNodeNamesAndTheOldNamesLeadToTheSameDevice) {
    test::FakeSysfs fake;
    fake.AddBlock("sda", "0:0:0:0");
    fake.AddGeneric("sg3", "0:0:0:0");
    fake.AddNode("sg3");
    fake.AddTape("st0", "2:0:0:0");
    const LinuxDeviceMap map(fake.Sysfs(), fake.Dev());
    const std::string dev = fake.Dev() + "/";
    const struct {
        std::string path;
        std::string node;  // empty: not a device path
    } cases[] = {
        {dev + "sda", dev + "sg3"},
        {test::Disk(0), dev + "sg3"},
        {dev + "st0", dev + "nst0"},
        {dev + "nst0", dev + "nst0"},
        {test::Tape(0), dev + "nst0"},
        {dev + "sdb", ""},       // no such disk
        {dev + "sda1", ""},      // a partition
        {dev + "sg3", ""},       // generic nodes are reached through their unit
        {"/elsewhere/sda", ""},  // outside the device folder
    };
    for (const auto& c : cases) {
        const auto d = map.Resolve(c.path);
        EXPECT_EQ(d ? d->node : std::string(), c.node) << c.path;
    }
}

}  // namespace
}  // namespace quillon
