// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <array>
#include <fstream>
#include <map>

#include "common/FileLock.h"
#include "device/CQuillonDoc.h"
#include "device/ScsiCommands.h"
#include "sim/BuiltinScenario.h"
#include "sim/ScenarioStore.h"
#include "testkit/FakeClock.h"
#include "testkit/SimBridges.h"
#include "tests/support/TempFolder.h"

namespace quillon::sim {
namespace {

namespace fs = std::filesystem;

// A scenario folder that does not exist yet, in a temporary folder of the test's own.
class ScenarioFolder : public ::testing::Test {
  protected:
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / name) << text;
    }
    test::TempFolder folder;
    fs::path dir = folder.Path() / "scenario";
};

using ScenarioStore = ScenarioFolder;

TEST_F(ScenarioStore, FormatAndParseRoundTripEveryField) {
    SimulatedBridge b = test::MakeBridge("odd", {test::Disk(3), test::CdRom(2)}, 9, 0x03, 0x05);
    b.removable = true;
    b.configuration[300] = 0xAB;
    b.pendingRevision = "2.05";
    b.faults.hang = {SimCommand::ConfigWrite};
    b.faults.sense = {0x70, 0x00, 0x01};
    b.faults.checkCondition = {SimCommand::FirmwareWrite};
    b.pathFaults[test::CdRom(2)].openDenied = true;
    b.pathFaults[test::CdRom(2)].readbackDiffersAt = 17;
    b.pathFaults[test::CdRom(2)].unplugAfter = 4;
    b.faults.unitAttentionOnce = {SimCommand::Inquiry, SimCommand::ConfigRead};
    b.faults.unitAttentionAlways = {SimCommand::ConfigWrite};
    b.faults.shortTransfer = {{SimCommand::ConfigRead, 100}, {SimCommand::Identify, 0}};
    b.faults.busy = {{SimCommand::FirmwareWrite, 7}};
    b.pathFaults[test::CdRom(2)].replacedAfter = 3;

    const SimulatedBridge back = ParseBridge("odd", FormatBridge(b), "odd.bridge");
    EXPECT_EQ(back.paths, b.paths);
    EXPECT_EQ(back.chipByte, 0x03);
    EXPECT_EQ(back.deviceType, 0x05);
    EXPECT_TRUE(back.removable);
    EXPECT_EQ(back.vendor, b.vendor);
    EXPECT_EQ(back.product, b.product);
    EXPECT_EQ(back.uniqueId, b.uniqueId);
    EXPECT_EQ(back.configuration, b.configuration);
    EXPECT_EQ(back.pendingRevision, b.pendingRevision);
    EXPECT_EQ(back.faults.hang, b.faults.hang);
    EXPECT_EQ(back.faults.checkCondition, b.faults.checkCondition);
    EXPECT_EQ(back.faults.sense, b.faults.sense);
    const SimFaults& pf = back.pathFaults.at(test::CdRom(2));
    EXPECT_TRUE(pf.openDenied);
    EXPECT_EQ(pf.readbackDiffersAt, 17);
    EXPECT_EQ(pf.unplugAfter, 4u);
    EXPECT_EQ(back.faults.unitAttentionOnce, b.faults.unitAttentionOnce);
    EXPECT_EQ(back.faults.unitAttentionAlways, b.faults.unitAttentionAlways);
    EXPECT_EQ(back.faults.shortTransfer, b.faults.shortTransfer);
    EXPECT_EQ(back.faults.busy, b.faults.busy);
    EXPECT_EQ(pf.replacedAfter, 3u);
}

// Found by fuzzing: a text cut to its field's width could end in a blank, which the file kept and
// the next reading dropped, so a bridge saved and read back wrote out differently.
TEST_F(ScenarioStore, TextsCutToTheirWidthReadBackTheSame) {
    const std::string text =
        "[bridge]\npaths = \\\\.\\PhysicalDrive0\nvendor = Tevano  Co\nproduct = FireDrive 6220   X\n"
        "revision = 1.0 5\n[firmware]\npending-revision = 3.1 0\n";
    const SimulatedBridge first = ParseBridge("cut", text, "cut.bridge");
    EXPECT_EQ(first.vendor, "Tevano");
    EXPECT_EQ(first.product, "FireDrive 6220");
    EXPECT_EQ(first.revision, "1.0");
    EXPECT_EQ(first.pendingRevision, "3.1");
    const SimulatedBridge again = ParseBridge("cut", FormatBridge(first), "cut.bridge");
    EXPECT_EQ(FormatBridge(again), FormatBridge(first));
    EXPECT_EQ(again.IdentificationBlock(), first.IdentificationBlock());
}

TEST_F(ScenarioStore, HandWrittenFieldsFillTheBlockAndItsChecksum) {
    const SimulatedBridge b = ParseBridge("hand",
                                          "[bridge]\npaths = \\\\.\\Tape1\nchip = 02\n"
                                          "[configuration]\nVendorID = 123456\nStartWaitTime = 30\n"
                                          "MasterModelText = Hand Made\nMasterModes = 3FFF\n",
                                          "hand.bridge");
    EXPECT_EQ(b.configuration[6], 0x12);
    EXPECT_EQ(b.configuration[8], 0x56);
    // Hex bytes in either case, in pairs or run together.
    const SimulatedBridge bytes = ParseBridge(
        "hand", "[bridge]\npaths = x\nunique-id = 0aF9 Bc 7d e1 2304 5e\n[configuration]\n1F0 = fA 0b\n",
        "hand.bridge");
    EXPECT_EQ(bytes.uniqueId, (std::array<std::uint8_t, 8>{0x0A, 0xF9, 0xBC, 0x7D, 0xE1, 0x23, 0x04, 0x5E}));
    EXPECT_EQ(bytes.configuration[0x1F0], 0xFA);
    EXPECT_EQ(bytes.configuration[0x1F1], 0x0B);
    EXPECT_EQ(b.configuration[55], 30);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.configuration[64]), 16), "Hand Made       ");
    EXPECT_EQ(b.configuration[128], 0xFF);
    EXPECT_EQ(b.configuration[129], 0x3F);
    unsigned sum = 0;
    for (int i = 0; i < 511; ++i) sum += b.configuration[i];
    EXPECT_EQ(b.configuration[511], sum & 0xFF);
}

TEST_F(ScenarioStore, MistakesAreReportedWithFileAndLine) {
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[bridge]\nchip = 06\n", "hand.bridge:2: the bridge answers at no path"},
        {"[bridge]\npaths = x\nchip = 106\n", "hand.bridge:3:"},
        {"[bridge]\npaths = x\n[faults]\nhang = everything\n", "hand.bridge:4: unknown command 'everything'"},
        {"[bridge]\npaths = x\n[configuration]\n1F0 = 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00\n",
         "past the end"},
        {"[bridge]\npaths = x\n[configuration]\nVendorID = 1234567\n", "vendorid"},
        {"[nonsense]\n", "unknown section"},
        {"[bridge]\npaths\n", "expected 'key = value'"},
        {"[bridge]\npaths = x\n[faults]\nbusy = config-write\n", "needs a command and a number"},
        {"[bridge]\npaths = x\n[faults]\nshort-transfer = config-read lots\n", "'lots' is not a number"},
        {"[bridge]\npaths = x\n[configuration]\n010 = 00 1G\n",
         "hand.bridge:4: '00 1G' is not a list of hex bytes"},
        {"[bridge]\npaths = x\n[configuration]\n010 = 00 1\n",
         "hand.bridge:4: '00 1' has an odd number of hex digits"},
        {"[bridge]\npaths = x\nunique-id = 0001 0203 0405 06\n", "unique-id needs 8 bytes"},
    };
    for (const auto& c : cases) {
        try {
            ParseBridge("hand", c.text, "hand.bridge");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(ScenarioStore, NewFolderStartsWithTheBuiltinBridgesAndKeepsChanges) {
    {
        auto t = OpenScenario(dir);
        CQuillonDoc doc(*t);
        doc.OnNewDocument();
        ASSERT_EQ(doc.DeviceCount(), BuiltinBridges().size());
        std::uint8_t block[512];
        std::memcpy(block, doc.GetDevice(0)->Configuration, 512);
        block[55] = 33;
        ScopedScsiHandle h(*t, doc.GetDevice(0)->Path);
        ASSERT_EQ(ScsiWriteBuffer(*t, h.Get(), block, 512, kSelectorConfiguration), 1);
    }
    auto again = OpenScenario(dir);
    CQuillonDoc doc(*again);
    doc.OnNewDocument();
    EXPECT_EQ(doc.GetDevice(0)->Configuration[55], 33);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(ScenarioStore, FirmwareImageIsKeptBesideTheBridge) {
    auto t = OpenScenario(dir);
    std::vector<std::uint8_t> image(200, 0x5A);
    image[120] = 0x03;
    image[121] = 0x07;
    ScopedScsiHandle h(*t, "\\\\.\\Tape0");
    ASSERT_EQ(ScsiWriteBuffer(*t, h.Get(), image.data(), 200, kSelectorFirmware), 1);
    const auto bridges = LoadScenario(dir);
    const auto it =
        std::find_if(bridges.begin(), bridges.end(), [](const auto& b) { return b.name == "tape-unit"; });
    ASSERT_NE(it, bridges.end());
    EXPECT_EQ(it->firmware, image);
    EXPECT_EQ(it->pendingRevision, "3.07");
    EXPECT_EQ(it->revision, "1.10");  // until the bridge is power-cycled
}

TEST_F(ScenarioStore, NotAFolder) {
    Write("file", "x");
    EXPECT_THROW(LoadScenario(dir / "file"), std::runtime_error);
    EXPECT_THROW(LoadScenario(dir / "missing"), std::runtime_error);
}

}  // namespace
}  // namespace quillon::sim

namespace quillon::sim {
namespace {

// The example scenarios in the docs must keep loading as the format evolves.
TEST(ExampleScenarios, EveryShippedScenarioLoads) {
    const std::filesystem::path root = std::filesystem::path(QUILLON_SOURCE_DIR) / "docs" / "scenarios";
    const std::map<std::string, std::size_t> expected = {
        {"two-paths", 2}, {"faulty-bridges", 5}, {"full-house", 17}};
    for (const auto& [name, count] : expected) {
        std::vector<SimulatedBridge> bridges;
        ASSERT_NO_THROW(bridges = LoadScenario(root / name)) << name;
        EXPECT_EQ(bridges.size(), count) << name;
    }
}

}  // namespace
}  // namespace quillon::sim

#ifndef _WIN32
namespace quillon::sim {
namespace {

// A number of the scenario is decimal: a leading zero does not make it octal, and "0x" is no number.
TEST_F(ScenarioStore, NumbersAreDecimal) {
    const std::string head = "[bridge]\npaths = \\\\.\\PhysicalDrive0\n";
    EXPECT_EQ(ParseBridge("a", head + "device-type = 010\n", "a.bridge").deviceType, 10);
    EXPECT_EQ(
        ParseBridge("a", head + "[faults]\nreadback-differs-at = 017\n", "a.bridge").faults.readbackDiffersAt,
        17);
    EXPECT_THROW(ParseBridge("a", head + "device-type = 0x05\n", "a.bridge"), std::runtime_error);
    EXPECT_THROW(ParseBridge("a", head + "device-type = -1\n", "a.bridge"), std::runtime_error);
}

// The bridge file names its image, and is replaced after the image: a new image never takes the
// name the bridge file still gives the old one, so a kill between the two leaves them agreeing.
// Images no bridge file names are removed by the next save.
TEST_F(ScenarioStore, ImageAndBridgeFileAlwaysAgree) {
    SimulatedBridge b = test::MakeBridge("a", {test::Disk(0)}, 1);
    b.firmware.assign(200, 0x11);
    b.pendingRevision = "1.11";
    fs::create_directories(dir);
    SaveBridge(dir, b);
    const std::string first = test::TempFolder::Read((dir / "a.bridge").string());
    b.firmware.assign(200, 0x22);
    b.pendingRevision = "2.22";
    // A save killed after the new image was written: the old bridge file still names the old one.
    std::vector<std::uint8_t> stray(50, 0x33);
    std::ofstream(dir / "a.0000ABCD.firmware", std::ios::binary)
        .write(reinterpret_cast<const char*>(stray.data()), 50);
    auto loaded = LoadScenario(dir);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].firmware, std::vector<std::uint8_t>(200, 0x11));
    EXPECT_EQ(loaded[0].pendingRevision, "1.11");
    SaveBridge(dir, b);
    loaded = LoadScenario(dir);
    EXPECT_EQ(loaded[0].firmware, std::vector<std::uint8_t>(200, 0x22));
    EXPECT_EQ(loaded[0].pendingRevision, "2.22");
    std::size_t images = 0;
    for (const auto& e : fs::directory_iterator(dir)) images += e.path().extension() == ".firmware";
    EXPECT_EQ(images, 1u);
    EXPECT_NE(first, test::TempFolder::Read((dir / "a.bridge").string()));
}

// Files of a scenario folder are never reached through a link: the folder may be another user's,
// and the link's target root's.
TEST_F(ScenarioStore, LinksInTheFolderAreNeitherReadNorWritten) {
    const std::string secret = folder.File("secret");
    test::TempFolder::Write(secret, "root-only\n");
    SimulatedBridge b = test::MakeBridge("a", {test::Disk(0)}, 1);
    b.firmware.assign(10, 0x44);
    fs::create_directories(dir);
    fs::create_symlink(secret, dir / "a.bridge");
    EXPECT_THROW(SaveBridge(dir, b), std::runtime_error);
    EXPECT_THROW(LoadScenario(dir), std::runtime_error);
    EXPECT_EQ(test::TempFolder::Read(secret), "root-only\n");
}

// Whether another command could take the folder's lock now.
bool LockIsFree(const fs::path& dir) {
    const int fd = ::open((dir / ".lock").c_str(), O_RDWR | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
}

// While the user is asked, the folder is not locked; the answer takes the lock again and says
// whether another command changed the folder meanwhile.
TEST_F(ScenarioStore, TheLockIsLetGoWhileTheUserIsAsked) {
    auto t = OpenScenario(dir);
    EXPECT_FALSE(LockIsFree(dir));
    {
        ScenarioLocksReleased asking;
        EXPECT_TRUE(LockIsFree(dir));
        const Status resumed = asking.Resume();
        EXPECT_TRUE(resumed) << resumed.Error();
        EXPECT_FALSE(LockIsFree(dir));
    }
    ScenarioLocksReleased asking;
    auto bridges = LoadScenario(dir);
    bridges[0].configuration[55] ^= 1;
    SaveBridge(dir, bridges[0]);  // another command's write
    const Status changed = asking.Resume();
    EXPECT_FALSE(changed);
    EXPECT_EQ(changed.Error(), "scenario folder " + dir.string() +
                                   " changed while the question was open (another command wrote to it)");
    EXPECT_FALSE(LockIsFree(dir));
}

// Another command holds the folder: opening it, and taking it again after a question, wait as
// they are told, say that they wait, and fail naming the lock once the wait is over.
TEST_F(ScenarioStore, ALockHeldElsewhereIsWaitedForWithANoteAndThenNamed) {
    fs::create_directories(dir);
    const std::string lockPath = (dir / ".lock").string();
    test::FakeClock clock;
    int notes = 0;
    const LockWait wait{std::chrono::seconds(2), [&] { ++notes; }, &clock};
    const std::string why = lockPath +
                            ": the scenario folder could not be locked: another command kept it locked "
                            "for too long";
    {
        const FileLock other(lockPath, FileLock::Kind::CreateFile);
        ASSERT_TRUE(other.Held());
        try {
            OpenScenario(dir, clock, ScenarioLock::ForLifetime, wait);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), why);
        }
        EXPECT_EQ(notes, 1);
        EXPECT_GE(clock.Slept(), 2000);
    }
    notes = 0;
    auto t = OpenScenario(dir, clock, ScenarioLock::ForLifetime, wait);
    EXPECT_EQ(notes, 0);
    ScenarioLocksReleased asking;
    Status failure;
    {
        const FileLock other(lockPath, FileLock::Kind::CreateFile);
        ASSERT_TRUE(other.Held());
        failure = asking.Resume();
        EXPECT_FALSE(failure);
    }
    EXPECT_EQ(failure.Error(), why);
    EXPECT_EQ(notes, 1);
}

// A bridge's image that is a FIFO or a device is refused by name instead of blocking or growing
// without end.
TEST_F(ScenarioStore, AFirmwareImageThatIsNoRegularFileIsRefused) {
    Write("a.bridge", "[bridge]\npaths = \\\\.\\PhysicalDrive0\n[firmware]\nimage = a.firmware\n");
    ASSERT_EQ(::mkfifo((dir / "a.firmware").c_str(), 0600), 0);
    try {
        LoadScenario(dir);
        FAIL() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("a.firmware: is not a regular file"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace quillon::sim
#endif
