// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "device/ScsiCommands.h"
#include "device/linux/LinuxScsiTransport.h"
#include "testkit/SimBridges.h"
#include "testkit/linux/FakeSysfs.h"

namespace quillon {
namespace {

using test::CdRom;
using test::Disk;

// Real opens and SG_IO calls on nodes of a fake /dev: sda is the only disk and its generic node
// sg0 is whatever a test puts there.
class LinuxScsiTransportTest : public ::testing::Test {
  protected:
    // sysfs promises sg0 for the disk, but no such node exists yet; each test decides whether it
    // is missing, a folder, a file or a link to a real device.
    LinuxScsiTransportTest() {
        fake.AddBlock("sda", "0:0:0:0");
        fake.AddGeneric("sg0", "0:0:0:0");
    }
    std::filesystem::path Sg0() const { return fake.Top() / "dev" / "sg0"; }

    test::FakeSysfs fake;
    LinuxScsiTransport transport{{fake.Sysfs(), fake.Dev()}};
};

TEST_F(LinuxScsiTransportTest, MissingNodesAndUnknownPathsAreNotFound) {
    // Disk(0) is known but has no node to open, Disk(1) and CdRom(0) are not in sysfs, and
    // /dev/sda lies outside the fake device folder, so it is not found even on a host that has
    // one.
    for (const std::string& path : {Disk(0), Disk(1), CdRom(0), std::string("/dev/sda")}) {
        OpenFailure why = OpenFailure::None;
        EXPECT_EQ(transport.Open(path, &why), kInvalidScsiHandle) << path;
        EXPECT_EQ(why, OpenFailure::NotFound) << path;
    }
}

TEST_F(LinuxScsiTransportTest, ANodeThatCannotBeOpenedForWritingIsOther) {
    // A folder is refused to root too, so this case needs no special user.
    std::filesystem::create_directory(Sg0());  // open(O_RDWR) fails with EISDIR
    OpenFailure why = OpenFailure::None;
    EXPECT_EQ(transport.Open(Disk(0), &why), kInvalidScsiHandle);
    EXPECT_EQ(why, OpenFailure::Other);
}

TEST_F(LinuxScsiTransportTest, ANodeWithoutPermissionIsRefused) {
    fake.AddNode("sg0");
    ::chmod(Sg0().c_str(), 0);
    // True only if the open fails for the right reason. It returns a result instead of using test
    // macros because it also runs in a child process, whose failures the parent would not see.
    auto openDenied = [&] {
        OpenFailure why = OpenFailure::None;
        const ScsiHandle h = transport.Open(Disk(0), &why);
        if (h != kInvalidScsiHandle) transport.Close(h);
        return h == kInvalidScsiHandle && why == OpenFailure::PermissionDenied;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(openDenied());
        return;
    }
    // Permission bits do not stop root: try as nobody in a child process instead.
    std::filesystem::permissions(fake.Top(), std::filesystem::perms::all);
    // The child answers through its exit code: 0 for refused as expected, 1 for anything else, 2
    // if it could not change its user.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. _exit
        // skips the destructors, which would otherwise remove the parent's fake tree.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(openDenied() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "running as root and cannot become nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LinuxScsiTransportTest, ANodeThatIsNoScsiDeviceFailsTheCall) {
    // /dev/null opens for reading and writing but does not know SG_IO, so the open succeeds and
    // the command fails with ENOTTY.
    std::filesystem::create_symlink("/dev/null", Sg0());
    // Starts as a failure so that the None expected below must have been set by Open.
    OpenFailure why = OpenFailure::Other;
    const ScsiHandle h = transport.Open(Disk(0), &why);
    ASSERT_NE(h, kInvalidScsiHandle);
    EXPECT_EQ(why, OpenFailure::None);
    EXPECT_EQ(transport.DescribePath(Disk(0)).node, Sg0().string());

    std::uint8_t inquiry[kInquiryLength];
    // A known pattern shows whether a failed command wrote anything into the caller's buffer.
    std::memset(inquiry, 0xA5, sizeof inquiry);
    ScsiDiagnostics d;
    EXPECT_EQ(ScsiInquiry(transport, h, inquiry, &d), 0);
    EXPECT_EQ(d.transportError, std::string("SG_IO: ") + std::strerror(ENOTTY));
    // The command never reached a device, so there is no SCSI status to read.
    EXPECT_FALSE(d.statusValid);
    for (std::uint8_t b : inquiry) ASSERT_EQ(b, 0xA5) << "a failed INQUIRY leaves the buffer alone";

    std::uint8_t config[512] = {};
    EXPECT_EQ(ScsiWriteBuffer(transport, h, config, sizeof config, kSelectorConfiguration, &d), 0);
    EXPECT_NE(d.transportError.find("SG_IO"), std::string::npos);
    transport.Close(h);
}

TEST_F(LinuxScsiTransportTest, RefusesRequestsItCannotCarry) {
    std::uint8_t data[64] = {};
    // Each refusal below has its own text rather than one starting with SG_IO, which shows that
    // the request is turned away before the system call.
    ScsiRequest closed = BuildReadBuffer(data, 64, 0);
    EXPECT_EQ(transport.Execute(kInvalidScsiHandle, closed), 0);
    EXPECT_EQ(closed.diagnostics.transportError, "device not open");

    std::filesystem::create_symlink("/dev/null", Sg0());
    const ScsiHandle h = transport.Open(Disk(0));
    ASSERT_NE(h, kInvalidScsiHandle);
    ScsiRequest tooLong = BuildReadBuffer(data, 64, 0);
    tooLong.cdbLength = 17;
    EXPECT_EQ(transport.Execute(h, tooLong), 0);
    EXPECT_EQ(tooLong.diagnostics.transportError, "CDB length 17 not supported");
    // A length of 64 with no buffer would have the kernel transfer to a null address.
    ScsiRequest noBuffer = BuildReadBuffer(nullptr, 64, 0);
    EXPECT_EQ(transport.Execute(h, noBuffer), 0);
    EXPECT_EQ(noBuffer.diagnostics.transportError, "no data buffer");
    transport.Close(h);
}

// A write compares what its handle leads to with what the scan's handle led to: another node
// behind the same path must differ.
TEST_F(LinuxScsiTransportTest, HandleIdentityFollowsTheNode) {
    std::filesystem::create_symlink("/dev/null", Sg0());
    ScsiHandle h = transport.Open(Disk(0));
    ASSERT_NE(h, kInvalidScsiHandle);
    const std::string first = transport.HandleIdentity(h);
    // On Linux /dev/null is character device 1:3 and /dev/zero is 1:5. Only the start is compared,
    // as the identity may hold more.
    EXPECT_EQ(first.rfind("char 1:3", 0), 0u) << first;
    EXPECT_EQ(transport.HandleIdentity(h), first);
    transport.Close(h);

    std::filesystem::remove(Sg0());
    // The path and the node's name stay the same; only the device behind them changes.
    std::filesystem::create_symlink("/dev/zero", Sg0());
    h = transport.Open(Disk(0));
    ASSERT_NE(h, kInvalidScsiHandle);
    EXPECT_NE(transport.HandleIdentity(h), first);
    transport.Close(h);
    EXPECT_EQ(transport.HandleIdentity(kInvalidScsiHandle), "");
}

// One transport serves the user-interface thread and a download worker at once; it must hold
// nothing they could race on (run under ThreadSanitizer to see it).
TEST_F(LinuxScsiTransportTest, ServesSeveralThreadsAtOnce) {
    std::filesystem::create_symlink("/dev/null", Sg0());
    // Gives DescribePath a definite answer to check in every round, 64 KiB or 65536 bytes.
    fake.AddBlock("sdb", "1:0:0:0", "64");
    std::vector<std::thread> threads;
    // Each thread counts in its own slot, and the vector never grows once they run, so the
    // counting adds no race of its own.
    std::vector<int> failures(4, 0);
    for (std::size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([this, &failures, t] {
            for (int i = 0; i < 20; ++i) {
                const ScsiHandle h = transport.Open(Disk(0));
                std::uint8_t data[64];
                ScsiRequest r = BuildReadBuffer(data, sizeof data, 0);
                // A round passes when Execute fails with a message: with /dev/null behind the
                // handle, 0 is the right answer.
                const bool ok = h != kInvalidScsiHandle && transport.Execute(h, r) == 0 &&
                                !r.diagnostics.transportError.empty() &&
                                transport.DescribePath(Disk(1)).maxTransferBytes == 64u * 1024;
                if (h != kInvalidScsiHandle) transport.Close(h);
                if (!ok) ++failures[t];
            }
        });
    }
    // All threads must have ended before their counts are read.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace quillon
