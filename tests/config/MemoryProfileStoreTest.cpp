/*
 * Holds the in-memory profile store to the behaviour of the store that works on real files. Each
 * case gives both stores the same starting text, applies the same writes to both and compares
 * every outcome, a read after each write and the final bytes. The file store acts as the
 * reference, so a change to its format rules has to be matched in memory. A second test covers the
 * memory store alone: defaults, cutting to the capacity and removal.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/MemoryProfileStore.h"
#include "config/ProfileFile.h"
#include "tests/config/TempFolder.h"

namespace quillon {
namespace {

using test::TempFolder;

struct Write {
    std::string section, key, value;
};

// Starting contents and writes on which the file and the memory store must end up with the same
// bytes, the same write outcomes and the same reads.
struct Case {
    const char* what;
    std::optional<std::string> start;  // std::nullopt: no file yet
    std::vector<Write> writes;
};

const Case kCases[] = {
    {"from nothing", std::nullopt, {{"Vendor Name", "Vendor", "ACME"}, {"Model Name", "Master", "M1"}}},
    {"CR LF kept for new lines",
     "[Vendor Name]\r\nVendor=old\r\n",
     {{"Vendor Name", "Vendor", "new"}, {"Vendor Name", "Extra", "1"}, {"Other", "K", "v"}}},
    {"case and blanks of names",
     " [ vendor name ] \nVENDOR = x \n\n[Next]\n",
     {{"Vendor Name", "Vendor", "y"}}},
    {"last line without an end", "[A]\nk=1", {{"A", "j", "2"}, {"B", "k", "3"}}},
    {"refused entries",
     "[A]\nk=1\n",
     {{"A", "k", "two\nlines"}, {"A", "", "v"}, {"A", "a=b", "v"}, {"A]", "k", "v"}, {"A", "k", "ok"}}},
};

TEST(MemoryProfileStore, AgreesWithTheFileByteForByte) {
    for (const Case& c : kCases) {
        TempFolder folder;
        const std::string path = folder.File("profile.txt");
        ProfileFile file;
        MemoryProfileStore memory;
        // Without a starting text neither store is given a file, so the first write has to create
        // it in both.
        if (c.start) {
            TempFolder::Write(path, *c.start);
            memory.SetContent("profile.txt", *c.start);
        }
        for (const Write& w : c.writes) {
            EXPECT_EQ(memory.WriteEntry("profile.txt", w.section, w.key, w.value),
                      file.WriteEntry(path, w.section, w.key, w.value))
                << c.what << ": " << w.section << "/" << w.key;
            // Read back after refused writes too, so a refusal that still changed one of the
            // stores would show here.
            EXPECT_EQ(memory.ReadEntry("profile.txt", w.section, w.key, "none", 256),
                      file.ReadEntry(path, w.section, w.key, "none", 256))
                << c.what << ": " << w.section << "/" << w.key;
        }
        EXPECT_EQ(memory.Content("profile.txt").value_or("(no file)"), TempFolder::Read(path)) << c.what;
    }
}

TEST(MemoryProfileStore, AMissingFileReadsAsTheDefaultAndRemoveForgetsIt) {
    MemoryProfileStore memory;
    // A capacity of 4 leaves room for 3 characters, and the default is cut like a stored value.
    EXPECT_EQ(memory.ReadEntry("a.txt", "S", "k", "fallback", 4), "fal");
    ASSERT_TRUE(memory.WriteEntry("a.txt", "S", "k", "v"));
    EXPECT_EQ(memory.ReadEntry("a.txt", "S", "k", "fallback", 4), "v");
    EXPECT_FALSE(memory.Content("b.txt"));
    memory.Remove("a.txt");
    EXPECT_FALSE(memory.Content("a.txt"));
}

}  // namespace
}  // namespace quillon
