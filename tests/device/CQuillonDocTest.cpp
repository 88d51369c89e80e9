// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "device/CQuillonDoc.h"
#include "device/ScanList.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/GatedTransport.h"
#include "testkit/SimBridges.h"

namespace quillon {
namespace {

using test::CdRom;
using test::Disk;
using test::MakeBridge;
using test::Tape;

// Reads the list only through its public index, so the result also shows the order in which
// callers see the bridges.
std::vector<std::string> ListedPaths(const CQuillonDoc& doc) {
    std::vector<std::string> paths;
    for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i) paths.push_back(doc.GetDevice(i)->Path);
    return paths;
}

// Three groups of 16: disks at 0-15, CD-ROMs at 16-31 and tapes at 32-47. The order matters,
// because a bridge reachable at several paths is normally listed at the earliest one.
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
    // An empty result is still a success; only the device count tells that no bridge was found.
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

// Takes the bridge by value and returns the changed copy. The fault is tied to one path, so the
// same bridge can still be read through another.
sim::SimulatedBridge FailsConfigReadAt(sim::SimulatedBridge b, const std::string& path) {
    b.pathFaults[path].fail.insert(sim::SimCommand::ConfigRead);
    return b;
}

void PrintTo(const DiscoveryCase& c, std::ostream* os) {
    *os << c.what;
}

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(Discovery, ListsEachBridgeOnceInScanOrder) {
    sim::SimulatedTransport t(GetParam().bridges);
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    EXPECT_EQ(ListedPaths(doc), GetParam().expected) << GetParam().what;
    // The index equal to the count is one past the end and has to give null instead of a leftover
    // record.
    EXPECT_EQ(doc.GetDevice(doc.DeviceCount()), nullptr);
    EXPECT_EQ(t.OpenHandles(), 0u);
}

// The order inside MakeBridge does not count: the first bridge names CdRom(0) before Disk(2), yet
// is listed at Disk(2), which is scanned earlier. When the configuration cannot be read there, as
// in the second case, the later path wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, Discovery,
    ::testing::Values(
        DiscoveryCase{
            "same bridge at a disk and a CD-ROM path", {MakeBridge("a", {CdRom(0), Disk(2)}, 1)}, {Disk(2)}},
        DiscoveryCase{"configuration read fails at the first path",
                      {FailsConfigReadAt(MakeBridge("a", {Disk(2), CdRom(0)}, 1), Disk(2))},
                      {CdRom(0)}},
        DiscoveryCase{"two bridges in scan order",
                      {MakeBridge("tape", {Tape(3)}, 2), MakeBridge("disk", {Disk(5)}, 1)},
                      {Disk(5), Tape(3)}},
        // Listed, but without a trusted block (see below).
        DiscoveryCase{"configuration read fails everywhere",
                      {FailsConfigReadAt(MakeBridge("a", {Disk(0)}, 1), Disk(0))},
                      {Disk(0)}},
        DiscoveryCase{"two identities at three paths",
                      {MakeBridge("a", {Disk(1), Tape(15)}, 1), MakeBridge("b", {CdRom(15)}, 2)},
                      {Disk(1), CdRom(15)}}));

// A configuration read that fails in any way (the platform call, the status, a short transfer)
// leaves the bridge listed without a trusted block: nothing shows or writes on top of it. A later
// path that reads the block whole takes its place.
TEST(CQuillonDoc, BridgeWhoseBlockCannotBeReadWholeIsListedWithoutIt) {
    auto b = MakeBridge("a", {Disk(0), CdRom(0)}, 1);
    // Each path fails in its own way: the disk path moves 500 of the 512 bytes, and the CD-ROM
    // path reports a bad status.
    b.pathFaults[Disk(0)].shortTransfer[sim::SimCommand::ConfigRead] = 500;
    b.pathFaults[CdRom(0)].checkCondition.insert(sim::SimCommand::ConfigRead);
    sim::SimulatedTransport t({b, MakeBridge("b", {Disk(1), CdRom(1)}, 2)});
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    ASSERT_EQ(ListedPaths(doc), (std::vector<std::string>{Disk(0), Disk(1)}));
    const BridgeDevice& a = *doc.GetDevice(0);
    EXPECT_FALSE(a.ConfigValid());
    EXPECT_EQ(a.LastFailure.kind, DeviceFailure::Kind::Command);
    for (std::uint8_t byte : a.Configuration) ASSERT_EQ(byte, 0) << "part of a block was kept";

    // Only the CD-ROM path recovers. The bridge is now listed with that path but keeps index 0,
    // ahead of Disk(1), although CD-ROM paths are scanned after all disks: the better record
    // replaces the first one in its place.
    t.Modify("a", [](sim::SimulatedBridge& m) { m.pathFaults[CdRom(0)] = {}; });
    doc.Rescan();
    ASSERT_EQ(ListedPaths(doc), (std::vector<std::string>{CdRom(0), Disk(1)}));
    EXPECT_TRUE(doc.GetDevice(0)->ConfigValid());
}

// Indexes are not stable across a rescan: bridge b moves from 1 to 0 once a is gone, and index 1
// becomes empty.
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
        // Disks 0-15 fill the list and CD-ROMs 0-3 carry the surplus. The identities i + 1 are all
        // different, so none of the 20 is dropped as a duplicate.
        const std::string path = i < 16 ? Disk(i) : CdRom(i - 16);
        // Appended, not "b" + std::to_string(i): GCC 12 at -O3 warns of an overlapping memcpy in
        // that operator+ (-Wrestrict, GCC bug 105651), which cannot happen.
        bridges.push_back(
            MakeBridge(std::string("b").append(std::to_string(i)), {path}, static_cast<std::uint8_t>(i + 1)));
    }
    sim::SimulatedTransport t(bridges);
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    EXPECT_EQ(doc.DeviceCount(), 16);
    EXPECT_EQ(doc.GetDevice(15)->Path, Disk(15));
    EXPECT_EQ(doc.GetDevice(16), nullptr);
    // 20 bridges less the 16 that fit.
    EXPECT_EQ(doc.LastScan().bridgesIgnored, 4u);
}

// The refusal is reported although the bridge was found through its other path, so a refused path
// does not imply a missing bridge.
TEST(CQuillonDoc, CountsPathsRefusedForPermission) {
    auto b = MakeBridge("a", {Disk(0), CdRom(0)}, 1);
    b.pathFaults[Disk(0)].openDenied = true;
    sim::SimulatedTransport t({b});
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    EXPECT_EQ(ListedPaths(doc), std::vector<std::string>{CdRom(0)});
    EXPECT_EQ(doc.LastScan().pathsRefused, 1u);
    EXPECT_EQ(doc.LastScan().refusedPaths, std::vector<std::string>{Disk(0)});
}

// A path that answers no identification for a reason other than its device's refusal may be a
// bridge missing from the list (and the indexes after it shifted): the scan notes it with why.
TEST(CQuillonDoc, NotesPathsThatCouldNotBeIdentified) {
    // Builds a fault set inside the table's initialiser, where the single fields could not be
    // assigned.
    auto set = [](auto change) {
        sim::SimFaults f;
        change(f);
        return f;
    };
    const struct {
        const char* what;
        sim::SimFaults faults;
        bool listed;
        const char* note;  // empty: no note
    } cases[] = {
        {"no fault", {}, true, ""},
        {"two conditions queued by a bus reset", set([](sim::SimFaults& f) {
             f.unitAttentions = {{sim::SimCommand::Identify, 2}};
         }),
         true, ""},
        {"a condition that will not clear",
         set([](sim::SimFaults& f) { f.unitAttentionAlways = {sim::SimCommand::Identify}; }), false,
         "CHECK CONDITION: Unit Attention"},
        {"the platform call fails", set([](sim::SimFaults& f) { f.fail = {sim::SimCommand::Inquiry}; }),
         false, "I/O error"},
        {"a short identification", set([](sim::SimFaults& f) {
             f.shortTransfer = {{sim::SimCommand::Identify, 63}};
         }),
         false, "only 63 of 64 bytes moved"},
        {"refused by the device (no bridge)", set([](sim::SimFaults& f) {
             f.checkCondition = {sim::SimCommand::Identify};
             // Fixed-format sense data: key 5 at byte 2 is Illegal Request, and code 0x24 at byte
             // 12 is an invalid field in the command. The device has answered that it does not
             // know the request, so it is no bridge and gets no note.
             f.sense = {0x70, 0, 0x05, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x24, 0x00};
         }),
         false, ""},
    };
    for (const auto& c : cases) {
        auto a = MakeBridge("a", {Disk(0)}, 1);
        a.faults = c.faults;
        // The healthy second bridge shows that trouble at the first path does not end the scan,
        // hence a count of 2 or 1 and never 0.
        sim::SimulatedTransport t({a, MakeBridge("b", {Disk(1)}, 2)});
        CQuillonDoc doc(t);
        doc.OnNewDocument();
        EXPECT_EQ(doc.DeviceCount(), c.listed ? 2 : 1) << c.what;
        const auto& noted = doc.LastScan().unidentified;
        if (std::string(c.note).empty()) {
            EXPECT_TRUE(noted.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(noted.size(), 1u) << c.what;
        EXPECT_EQ(noted[0].path, Disk(0)) << c.what;
        // Looks for a part of the reason only, so the text around it may change freely.
        EXPECT_NE(noted[0].reason.find(c.note), std::string::npos) << c.what << ": " << noted[0].reason;
    }
}

TEST(CQuillonDoc, HungPathCostsItsTimeOutsAndIsSkipped) {
    test::FakeClock clock;
    auto hung = MakeBridge("hung", {Disk(0)}, 1);
    hung.faults.hang.insert(sim::SimCommand::Inquiry);
    sim::SimulatedTransport t({hung, MakeBridge("ok", {Disk(1)}, 2)}, clock);
    CQuillonDoc doc(t);
    doc.OnNewDocument();
    EXPECT_EQ(ListedPaths(doc), std::vector<std::string>{Disk(1)});
    // In milliseconds of the fake clock. The hanging path accounts for the whole 2000; the healthy
    // bridge and the empty paths add nothing.
    EXPECT_EQ(clock.Slept(), 2000);
}

std::vector<std::string> PathsOf(const std::vector<ScanProgress::Found>& found) {
    std::vector<std::string> paths;
    for (const auto& f : found) paths.push_back(f.path);
    return paths;
}

// The probes end in the order the test releases them; each end is reported at once with every
// bridge found so far in scan order, while a path still held shows as waited for and holds up no
// other. The same bridge seen at a later path first is reported there until the earlier one ends.
TEST(CQuillonDoc, ReportsEachProbeAsItEndsInScanOrder) {
    // Disk(1) and Disk(3) lead to one bridge.
    sim::SimulatedTransport sim({MakeBridge("a", {Disk(0)}, 1), MakeBridge("x", {Disk(1), Disk(3)}, 9),
                                 MakeBridge("c", {Disk(2)}, 3)});
    test::GatedTransport gated(sim);
    for (int i = 0; i < 4; ++i) gated.Hold(Disk(i));
    CQuillonDoc doc(gated);
    std::mutex m;
    std::condition_variable reported;
    std::vector<ScanProgress> reports;
    doc.SetProgressCallback([&](const ScanProgress& p) {
        std::lock_guard<std::mutex> lock(m);
        reports.push_back(p);
        reported.notify_all();
    });
    std::thread scan([&] { doc.OnNewDocument(); });
    const auto waitForReports = [&](std::size_t n) {
        std::unique_lock<std::mutex> lock(m);
        return reported.wait_for(lock, std::chrono::seconds(30), [&] { return reports.size() >= n; });
    };
    const int releaseOrder[] = {2, 3, 0, 1};  // Disk(1) hangs longest
    ASSERT_TRUE(waitForReports(1));
    for (std::size_t k = 0; k < 4; ++k) {
        gated.Release(Disk(releaseOrder[k]));
        if (!waitForReports(k + 2)) break;
    }
    gated.ReleaseAll();
    scan.join();

    ASSERT_EQ(reports.size(), 5u);
    const std::vector<std::vector<std::string>> found = {
        {}, {Disk(2)}, {Disk(2), Disk(3)}, {Disk(0), Disk(2), Disk(3)}, {Disk(0), Disk(1), Disk(2)}};
    const std::vector<std::vector<std::string>> waiting = {
        {Disk(0), Disk(1), Disk(2), Disk(3)}, {Disk(0), Disk(1), Disk(3)}, {Disk(0), Disk(1)}, {Disk(1)}, {}};
    for (std::size_t k = 0; k < reports.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(PathsOf(reports[k].bridges), found[k]);
        EXPECT_EQ(reports[k].waiting, waiting[k]);
    }
    EXPECT_EQ(reports[3].bridges[2].description, "Tevano  Bridge x        1.05");
    // The list at the end is the last report's.
    EXPECT_EQ(ListedPaths(doc), found.back());
    for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i)
        EXPECT_EQ(doc.GetDevice(i)->DescriptionText(), reports.back().bridges[i].description);
}

TEST(CQuillonDoc, ASequentialScanReportsEachBridgeOnceListed) {
    sim::SimulatedTransport t({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {CdRom(2)}, 2)});
    CQuillonDoc doc(t);
    doc.SetScanMode(ScanMode::Sequential);
    std::vector<ScanProgress> reports;
    doc.SetProgressCallback([&](const ScanProgress& p) {
        reports.push_back(p);
        // What is reported is known to the document by then, in the order of the scan.
        EXPECT_EQ(doc.DeviceCount(), p.bridges.size());
        EXPECT_TRUE(p.waiting.empty());
    });
    doc.OnNewDocument();
    ASSERT_EQ(reports.size(), 2u);  // one for each bridge
    EXPECT_EQ(PathsOf(reports[1].bridges), (std::vector<std::string>{Disk(0), CdRom(2)}));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Random scenarios: bridges at several paths, shared identities, faults at single paths, hangs,
// and more bridges than the list holds. Concurrent probing must list exactly what the
// sequential scan lists.
std::vector<sim::SimulatedBridge> RandomScenario(std::mt19937& rng) {
    const auto& paths = ScanPaths();
    // Both bounds of this distribution are inclusive, hence the size less one.
    std::uniform_int_distribution<int> pathPick(0, static_cast<int>(paths.size()) - 1);
    // Up to 22 bridges against 16 places, so some rounds overflow the list.
    std::uniform_int_distribution<int> count(0, 22), few(1, 3), percent(0, 99);
    std::vector<sim::SimulatedBridge> bridges;
    std::set<std::string> taken;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> at;
        for (int k = few(rng); k > 0; --k) {
            const std::string p = paths[static_cast<std::size_t>(pathPick(rng))];
            // A path belongs to one bridge only, so a draw that is already taken is dropped. A
            // bridge may end up with fewer paths than drawn, or with none, and is then left out.
            if (taken.insert(p).second) at.push_back(p);
        }
        if (at.empty()) continue;
        // Now and then two records share an identity, as one bridge seen through two buses would.
        const auto id = static_cast<std::uint8_t>(percent(rng) < 15 ? 0 : i + 1);
        // Each entry has a chance of one in five, so chip 06 comes up twice as often as the
        // others. Chip 05 is not supported and has to be passed over by both scans.
        const std::uint8_t chips[] = {0x02, 0x03, 0x06, 0x06, 0x05};
        auto b = test::MakeBridge("b" + std::to_string(i), at, id, chips[percent(rng) % 5]);
        for (const std::string& p : at) {
            // One roll per path, so a path has at most one fault: 8 in 100 fail the configuration
            // read, 4 each fail the inquiry, identify empty or hang on Identify, 3 each hang on
            // the configuration read or refuse to open, and the remaining 74 work.
            const int roll = percent(rng);
            sim::SimFaults& f = b.pathFaults[p];
            if (roll < 8)
                f.fail.insert(sim::SimCommand::ConfigRead);
            else if (roll < 12)
                f.fail.insert(sim::SimCommand::Inquiry);
            else if (roll < 16)
                f.identifyEmpty = true;
            else if (roll < 20)
                f.hang.insert(sim::SimCommand::Identify);
            else if (roll < 23)
                f.hang.insert(sim::SimCommand::ConfigRead);
            else if (roll < 26)
                f.openDenied = true;
        }
        bridges.push_back(std::move(b));
    }
    return bridges;
}

std::pair<std::vector<std::string>, std::vector<std::string>> Scan(
    const std::vector<sim::SimulatedBridge>& bridges, ScanMode mode, ScanReport& report,
    ScanProgress* last = nullptr) {
    test::FakeClock clock;
    sim::SimulatedTransport t(bridges, clock);
    CQuillonDoc doc(t);
    doc.SetScanMode(mode);
    std::mutex m;
    if (last) {
        doc.SetProgressCallback([&](const ScanProgress& p) {
            std::lock_guard<std::mutex> lock(m);
            *last = p;
        });
    }
    doc.OnNewDocument();
    report = doc.LastScan();
    std::vector<std::string> descriptions;
    for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i)
        descriptions.push_back(doc.GetDevice(i)->DescriptionText());
    return {ListedPaths(doc), descriptions};
}

TEST(CQuillonDoc, ConcurrentScanListsWhatTheSequentialScanLists) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 200; ++round) {
        const auto bridges = RandomScenario(rng);
        ScanReport seqReport, conReport;
        const auto sequential = Scan(bridges, ScanMode::Sequential, seqReport);
        ScanProgress last;
        const auto concurrent = Scan(bridges, ScanMode::Concurrent, conReport, &last);
        ASSERT_EQ(sequential, concurrent) << "round " << round;
        // Once every probe ended, as many bridges were reported as are listed. (Which record of
        // two that share an identity is listed can still change: one whose block cannot be read
        // gives way to a later path's.)
        ASSERT_EQ(last.bridges.size(), concurrent.second.size()) << "round " << round;
        ASSERT_TRUE(last.waiting.empty()) << "round " << round;
        ASSERT_EQ(seqReport.pathsRefused, conReport.pathsRefused) << "round " << round;
        ASSERT_EQ(seqReport.bridgesIgnored, conReport.bridgesIgnored) << "round " << round;
    }
}

}  // namespace
}  // namespace quillon
