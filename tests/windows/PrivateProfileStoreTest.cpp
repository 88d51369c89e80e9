// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "config/windows/PrivateProfileStore.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::TempFolder;

// Runs the store against real files in a temporary folder that each test gets afresh. Entries are
// written and read through the store, while TempFolder reads and writes the raw bytes, so the
// checks see the exact file and not only what the store says about it. Failed writes are expected
// to show as a false result, and reads of absent things as the default text.
class PrivateProfileStoreTest : public ::testing::Test {
  protected:
    TempFolder folder_;
    PrivateProfileStore store_;
};

// The profile functions would look a bare name up in the Windows folder.
TEST_F(PrivateProfileStoreTest, RelativeNamesMeanTheCurrentFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
    const bool written = store_.WriteEntry("bridge.txt", "Vendor Name", "VendorText", "Acme");
    const std::string read = store_.ReadEntry("bridge.txt", "Vendor Name", "VendorText", "Tevano", 32);
    // The working folder belongs to the whole process, so it is put back before the checks; later
    // tests would otherwise inherit it.
    std::filesystem::current_path(before);

    EXPECT_TRUE(written);
    EXPECT_EQ(read, "Acme");
    EXPECT_EQ(TempFolder::Read(folder_.File("bridge.txt")), "[Vendor Name]\r\nVendorText=Acme\r\n");
}

TEST_F(PrivateProfileStoreTest, ReadsAreCutToTheBuffer) {
    const std::string file = folder_.File("cut.txt");
    TempFolder::Write(file, "[S]\r\nLong=0123456789012345678901234567890123456789\r\nEmpty=\r\n");
    struct Case {
        const char* key;
        const char* defaultText;
        std::size_t capacity;
        std::string expected;
    };
    // One place of the capacity goes to the terminator: 32 leaves 31 characters, 5 leaves "0123",
    // and 0 gives an empty text. The last row shows that the default text is cut in the same way
    // as a stored value.
    const Case cases[] = {
        {"Long", "", 32, "0123456789012345678901234567890"},
        {"Long", "", 5, "0123"},
        {"Long", "", 0, ""},
        {"Empty", "Tevano", 32, ""},  // present but empty is not the default
        {"Missing", "Tevano", 32, "Tevano"},
        {"Missing", "0123456789012345678901234567890123456789", 32, "0123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store_.ReadEntry(file, "S", c.key, c.defaultText, c.capacity), c.expected)
            << c.key << " capacity " << c.capacity;
    }
    EXPECT_EQ(store_.ReadEntry(folder_.File("none.txt"), "S", "Long", "Tevano", 32), "Tevano");
}

// What one entry line cannot hold fails before the platform adds entries of its own.
TEST_F(PrivateProfileStoreTest, UnrepresentableEntriesAreRefusedAndNothingChanges) {
    const std::string file = folder_.File("refused.txt");
    const std::string before = "[S]\r\nA=1\r\n";
    TempFolder::Write(file, before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {{"S", "A", "x\r\nB=2"}, {"S", "A", "x\nB"}, {"S\n[T", "A", "1"}, {"S", "A\nB", "1"},
                          {"S", "A=B", "1"},      {"S]", "A", "1"},   {"S", "", "1"},      {"S", "  ", "1"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(store_.WriteEntry(file, c.section, c.key, c.value)) << c.section << "/" << c.key;
        // The whole file is compared after each refusal, so a write that returned false but had
        // already changed something would still fail here.
        EXPECT_EQ(TempFolder::Read(file), before) << c.section << "/" << c.key;
    }
}

TEST_F(PrivateProfileStoreTest, MissingFolderFails) {
    EXPECT_FALSE(store_.WriteEntry(folder_.File("no/such/folder.txt"), "S", "A", "1"));
}

}  // namespace
}  // namespace quillon
