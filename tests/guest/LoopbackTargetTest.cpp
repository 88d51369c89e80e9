// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "guest/tcmu/LoopbackTarget.h"
#include "tests/support/TempFolder.h"

namespace quillon::guest {
namespace {

namespace fs = std::filesystem;

// configfs and sysfs as plain folders: what the kernel would create on its own is made by hand.
class LoopbackTargetTest : public ::testing::Test {
  protected:
    LoopbackTargetTest() {
        fs::create_directories(Configfs() / "target" / "core");
        fs::create_directories(Sysfs() / "bus" / "scsi" / "devices");
    }
    fs::path Configfs() const { return temp.Path() / "config"; }
    fs::path Sysfs() const { return temp.Path() / "sys"; }
    fs::path Tpg() const { return Configfs() / "target" / "loopback" / "naa.5001405000000007" / "tpgt_1"; }
    // The SCSI device the kernel would add for LUN `lun`, with the entries its drivers make.
    void Attach(unsigned lun, const std::vector<std::pair<std::string, std::string>>& entries) {
        const fs::path device = Sysfs() / "bus" / "scsi" / "devices" / ("3:0:1:" + std::to_string(lun));
        for (const auto& [dir, name] : entries) fs::create_directories(device / dir / name);
    }

    test::TempFolder temp;
};

TEST_F(LoopbackTargetTest, LinksEachLunAndReportsTheNodesTheKernelMade) {
    LoopbackTarget target(Configfs().string(), Sysfs().string());
    std::string error;
    ASSERT_TRUE(target.CreateTarget(&error)) << error;
    EXPECT_EQ(test::TempFolder::Read((Tpg() / "nexus").string()), "naa.5001405000010007");
    fs::create_directories(Tpg() / "lun");
    test::TempFolder::Write((Tpg() / "address").string(), "3:0:1\n");

    Attach(0, {{"scsi_generic", "sg5"}, {"block", "sdb"}});
    const auto disk = target.Link("lun0", LunKind::Disk, std::chrono::milliseconds(0), &error);
    ASSERT_TRUE(disk) << error;
    EXPECT_EQ(disk->scsiAddress, "3:0:1:0");
    EXPECT_EQ(disk->node, "sdb");
    EXPECT_EQ(disk->generic, "sg5");
    const fs::path link = Tpg() / "lun" / "lun_0" / "lun0";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), Configfs() / "target" / "core" / "user_7" / "lun0");

    // st makes several nodes per tape; the plain one is the tape's name.
    Attach(1, {{"scsi_generic", "sg6"}, {"scsi_tape", "nst0"}, {"scsi_tape", "st0a"}, {"scsi_tape", "st0"}});
    const auto tape = target.Link("lun1", LunKind::Tape, std::chrono::milliseconds(0), &error);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(tape->scsiAddress, "3:0:1:1");
    EXPECT_EQ(tape->node, "st0");

    target.RemoveTarget();
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "LUN links go first";
    EXPECT_EQ(test::TempFolder::Read((Tpg() / "nexus").string()), "NULL");
}

TEST_F(LoopbackTargetTest, ALunWhoseDriverNeverAttachesIsAnError) {
    LoopbackTarget target(Configfs().string(), Sysfs().string());
    std::string error;
    ASSERT_TRUE(target.CreateTarget(&error)) << error;
    fs::create_directories(Tpg() / "lun");
    test::TempFolder::Write((Tpg() / "address").string(), "3:0:1\n");
    // A generic node, but sr never took the LUN: a CD-ROM path would be missing.
    Attach(0, {{"scsi_generic", "sg5"}});
    EXPECT_FALSE(target.Link("lun0", LunKind::CdRom, std::chrono::milliseconds(0), &error));
    EXPECT_EQ(error, "LUN 3:0:1:0 of lun0 did not attach (generic node 'sg5', driver node '')");
}

TEST_F(LoopbackTargetTest, ABackstoreThatCannotBeMadeSaysWhere) {
    fs::remove_all(Configfs() / "target");  // target_core_mod not loaded
    LoopbackTarget target(Configfs().string(), Sysfs().string());
    std::string error, uio;
    EXPECT_FALSE(target.AddBackstore("lun0", "quillon/desk", 5, &uio, &error));
    EXPECT_NE(error.find("mkdir " + (Configfs() / "target" / "core" / "user_7").string()), std::string::npos)
        << error;
}

}  // namespace
}  // namespace quillon::guest
