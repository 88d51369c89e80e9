#include "device/CQuillonDoc.h"

#include <gtest/gtest.h>

#include "device/ScanList.h"
#include "sim/SimulatedTransport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SimBridges.h"

namespace quillon {
namespace {

using test::CdRom;
using test::Disk;
using test::MakeBridge;
using test::Tape;

std::vector<std::string> ListedPaths(const CQuillonDoc& doc) {
    std::vector<std::string> paths;
    for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i) paths.push_back(doc.GetDevice(i)->Path);
    return paths;
}

TEST(ScanList, FortyEightPathsInOrder) {
    const auto& p = ScanPaths();
    EXPECT_EQ(p[0], "\\\\.\\PhysicalDrive0");
    EXPECT_EQ(p[15], "\\\\.\\PhysicalDrive15");
    EXPECT_EQ(p[16], "\\\\.\\CdRom0");
    EXPECT_EQ(p[32], "\\\\.\\Tape0");
    EXPECT_EQ(p[47], "\\\\.\\Tape15");
}

TEST(CQuillonDoc, NoBridge) {
    sim::SimulatedTransport t({});
    CQuillonDoc doc(t);
    EXPECT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(doc.DeviceCount(), 0);
    EXPECT_EQ(doc.GetDevice(0), nullptr);
    // Each of the 48 paths was tried and nothing was sent.
    EXPECT_TRUE(t.SentCommands().empty());
}

struct DiscoveryCase {
    const char* what;
    std::vector<sim::SimulatedBridge> bridges;
    std::vector<std::string> expected;
};

sim::SimulatedBridge FailsConfigReadAt(sim::SimulatedBridge b, const std::string& path) {
    b.pathFaults[path].fail.insert(sim::SimCommand::ConfigRead);
    return b;
}

void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.what; }

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(Discovery, ListsEachBridgeOnceInScanOrder) {
    sim::SimulatedTransport t(GetParam().bridges);
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    EXPECT_EQ(ListedPaths(doc), GetParam().expected) << GetParam().what;
    EXPECT_EQ(doc.GetDevice(doc.DeviceCount()), nullptr);
    EXPECT_EQ(t.OpenHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Discovery,
    ::testing::Values(
        DiscoveryCase{"same bridge at a disk and a CD-ROM path", {MakeBridge("a", {CdRom(0), Disk(2)}, 1)}, {Disk(2)}},
        DiscoveryCase{"configuration read fails at the first path",
                      {FailsConfigReadAt(MakeBridge("a", {Disk(2), CdRom(0)}, 1), Disk(2))},
                      {CdRom(0)}},
        DiscoveryCase{"two bridges in scan order",
                      {MakeBridge("tape", {Tape(3)}, 2), MakeBridge("disk", {Disk(5)}, 1)},
                      {Disk(5), Tape(3)}},
        DiscoveryCase{"configuration read fails everywhere", {FailsConfigReadAt(MakeBridge("a", {Disk(0)}, 1), Disk(0))},
                      {}},
        DiscoveryCase{"two identities at three paths",
                      {MakeBridge("a", {Disk(1), Tape(15)}, 1), MakeBridge("b", {CdRom(15)}, 2)},
                      {Disk(1), CdRom(15)}}));

TEST(CQuillonDoc, RescanAfterUnplugListsTheBridgeNoMore) {
    sim::SimulatedTransport t({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)});
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    ASSERT_EQ(doc.DeviceCount(), 2);
    t.Modify("a", [](sim::SimulatedBridge& b) { b.unplugged = true; });
    EXPECT_EQ(doc.Rescan(), 1);
    EXPECT_EQ(ListedPaths(doc), std::vector<std::string>{Disk(1)});
    EXPECT_EQ(doc.GetDevice(1), nullptr);
}

TEST(CQuillonDoc, SeventeenthBridgeIsIgnored) {
    std::vector<sim::SimulatedBridge> bridges;
    for (int i = 0; i < 20; ++i) {
        const std::string path = i < 16 ? Disk(i) : CdRom(i - 16);
        bridges.push_back(MakeBridge("b" + std::to_string(i), {path}, static_cast<std::uint8_t>(i + 1)));
    }
    sim::SimulatedTransport t(bridges);
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    EXPECT_EQ(doc.DeviceCount(), 16);
    EXPECT_EQ(doc.GetDevice(15)->Path, Disk(15));
    EXPECT_EQ(doc.GetDevice(16), nullptr);
    EXPECT_EQ(doc.LastScan().bridgesIgnored, 4u);
}

TEST(CQuillonDoc, CountsPathsRefusedForPermission) {
    auto b = MakeBridge("a", {Disk(0), CdRom(0)}, 1);
    b.pathFaults[Disk(0)].openDenied = true;
    sim::SimulatedTransport t({b});
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    EXPECT_EQ(ListedPaths(doc), std::vector<std::string>{CdRom(0)});
    EXPECT_EQ(doc.LastScan().pathsRefused, 1u);
}

TEST(CQuillonDoc, HungPathCostsItsTimeOutsAndIsSkipped) {
    test::FakeClock clock;
    auto hung = MakeBridge("hung", {Disk(0)}, 1);
    hung.faults.hang.insert(sim::SimCommand::Inquiry);
    sim::SimulatedTransport t({hung, MakeBridge("ok", {Disk(1)}, 2)}, clock);
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    EXPECT_EQ(ListedPaths(doc), std::vector<std::string>{Disk(1)});
    EXPECT_EQ(clock.Slept(), 2000);
}

TEST(CQuillonDoc, FirmwareBufferIs256KiB) {
    sim::SimulatedTransport t({});
    CQuillonDoc doc(t);
    ASSERT_NE(doc.FirmwareBuffer(), nullptr);
    doc.FirmwareBuffer()[CQuillonDoc::kFirmwareBufferSize - 1] = 1;  // within bounds (ASan checks)
    EXPECT_EQ(CQuillonDoc::kFirmwareBufferSize, 262144u);
}

}  // namespace
}  // namespace quillon
