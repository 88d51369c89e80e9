// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "guest/tcmu/UioDevice.h"
#include "tests/support/TempFolder.h"

namespace quillon::guest {
namespace {

namespace fs = std::filesystem;

// sysfs's uio class as plain files, and a regular file standing in for the device node.
class UioDeviceTest : public ::testing::Test {
  protected:
    // The node is 8192 bytes long, equal to 0x2000, the largest size a test maps. A larger map
    // size would need a longer file, since touching mapped pages beyond the end of a file raises a
    // bus error.
    void AddDevice(const std::string& uio, const std::string& name, const std::string& size) {
        const fs::path dir = temp.Path() / "sys" / "class" / "uio" / uio;
        fs::create_directories(dir / "maps" / "map0");
        test::TempFolder::Write((dir / "name").string(), name + "\n");
        test::TempFolder::Write((dir / "maps" / "map0" / "size").string(), size + "\n");
        fs::create_directories(temp.Path() / "dev");
        test::TempFolder::Write((temp.Path() / "dev" / uio).string(), std::string(8192, 'r'));
    }
    // Both root folders are parameters of UioDevice::Open, so the temporary ones can take the
    // place of /sys and /dev.
    std::optional<UioDevice> Open(const std::string& prefix, std::string* error) {
        return UioDevice::Open((temp.Path() / "sys").string(), (temp.Path() / "dev").string(), prefix, error);
    }

    test::TempFolder temp;
};

TEST_F(UioDeviceTest, FindsTheBackstoresDeviceByNameAndMapsItsRegion) {
    AddDevice("uio0", "tcm-user/7/lun0/quillon/desk-drive", "0x1000");
    AddDevice("uio1", "tcm-user/7/lun1/quillon/dvd-writer", "0x2000");
    std::string error;
    // The closing slash matters: without it, the prefix for lun1 would also match lun10.
    auto uio = Open("tcm-user/7/lun1/", &error);
    ASSERT_TRUE(uio) << error;
    EXPECT_EQ(uio->Node(), (temp.Path() / "dev" / "uio1").string());
    EXPECT_EQ(uio->Size(), 0x2000u);
    EXPECT_GE(uio->Fd(), 0);
    // The file's own content shows that the region maps this node.
    EXPECT_EQ(std::memcmp(uio->Region(), "rrrr", 4), 0);

    // Moving keeps the one mapping and the one descriptor.
    UioDevice moved = std::move(*uio);
    EXPECT_EQ(moved.Size(), 0x2000u);
    EXPECT_EQ(std::memcmp(moved.Region(), "rrrr", 4), 0);
}

TEST_F(UioDeviceTest, SaysWhyThereIsNone) {
    // The name matches but the size is 0, so this fails on the mapping size and not on the search.
    AddDevice("uio0", "tcm-user/7/lun0/quillon/desk-drive", "0");
    std::string error;
    EXPECT_FALSE(Open("tcm-user/7/lun0/", &error));
    EXPECT_NE(error.find("no mapping size"), std::string::npos) << error;
    EXPECT_FALSE(Open("tcm-user/7/lun9/", &error));
    // No device has this name. The exact comparison also shows that the earlier message was
    // replaced, not added to.
    EXPECT_EQ(error, "no uio device named tcm-user/7/lun9/...");
}

}  // namespace
}  // namespace quillon::guest
