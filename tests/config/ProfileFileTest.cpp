// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/InputFile.h"
#include "config/ProfileFile.h"
#include "config/ProfileText.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Tests reading and writing single entries of an INI-like file, mostly through a ProfileFile
// working on a real file and in a few cases on a ProfileText in memory. The fixture's helpers fix
// the path, so a test sets the file's text, reads or writes entries and compares the whole content
// afterwards. Comparing everything matters because a write must leave foreign lines, line ends,
// permissions and links as they were. Failed writes are checked the same way: the old content
// stays and no extra file remains in the folder.
class ProfileFileTest : public ::testing::Test {
  protected:
    // The default "DEF" does not occur as a value in the files, so a result of "DEF" means that
    // the entry was not found. A capacity of 32 leaves room for 31 characters.
    std::string Read(const std::string& section, const std::string& key, const std::string& def = "DEF",
                     std::size_t capacity = 32) {
        return store_.ReadEntry(file_, section, key, def, capacity);
    }
    bool Write(const std::string& section, const std::string& key, const std::string& value) {
        return store_.WriteEntry(file_, section, key, value);
    }
    std::string Content() const { return TempFolder::Read(file_); }
    void SetContent(const std::string& c) const { TempFolder::Write(file_, c); }
    // Walks the folder up to the end iterator that the empty braces stand for. A count above one
    // after a save reveals a leftover temporary file.
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_.Path()), {}));
    }

    // Declared before file_, which is built from it.
    TempFolder folder_;
    std::string file_ = folder_.File("config.txt");
    ProfileFile store_;
};

TEST_F(ProfileFileTest, ReadingFindsValuesOrFallsBackToTheDefault) {
    SetContent(
        "; comment\n"
        "[Vendor Name]\n"
        "VendorText=Tevano\n"
        "Empty=\n"
        "  Padded  =   some value  \t\n"
        "NoEquals\n"
        "Eq=a=b\n"
        "\n"
        "[model name]\n"
        "MASTERMODELTEXT=M\n"
        "[Vendor Name]\n"
        "Second=ignored, only the first section of a name counts\n"
        "VendorText=later\n"
        "[]\n"
        "Nameless=in a section without a name\n");
    // Section and key names match in any case. A line is split at its first equals sign, so
    // "Eq=a=b" has the value "a=b", and a line without one is no entry. Blanks around key and
    // value are dropped.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Vendor Name", "VendorText", "Tevano"},
        {"vendor name", "vendortext", "Tevano"},
        {"Vendor Name", "Empty", ""},  // present and empty is not the default
        {"Vendor Name", "Padded", "some value"},
        {"Vendor Name", "Eq", "a=b"},
        {"Vendor Name", "NoEquals", "DEF"},
        {"Vendor Name", "Missing", "DEF"},
        {"Model Name", "MasterModelText", "M"},
        {"Vendor Name", "Second", "DEF"},
        {"No Section", "VendorText", "DEF"},
        {"", "Nameless", "in a section without a name"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST_F(ProfileFileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(Read("S", "K", "Tevano"), "Tevano");
}

// The capacity counts a place for the terminator, as with a C buffer: 32 gives at most 31
// characters and 5 gives 4. The default is cut by the same rule, and a capacity of 0 gives an
// empty text.
TEST_F(ProfileFileTest, ValuesAndDefaultsAreCutToTheBuffer) {
    SetContent("[S]\nK=" + std::string(40, 'x') + "\n");
    EXPECT_EQ(Read("S", "K"), std::string(31, 'x'));
    EXPECT_EQ(Read("S", "K", "", 5), "xxxx");
    EXPECT_EQ(Read("S", "Missing", std::string(40, 'd')), std::string(31, 'd'));
    EXPECT_EQ(Read("S", "K", "", 0), "");
}

// New lines take over the line end the file already uses, including the blank line put before a
// new section, so a file never ends up with mixed line ends here.
TEST_F(ProfileFileTest, CrLfFilesAreReadAndKeepTheirLineEnds) {
    SetContent("[S]\r\nA=1\r\nB=2\r\n");
    EXPECT_EQ(Read("S", "A"), "1");
    ASSERT_TRUE(Write("S", "A", "9"));
    ASSERT_TRUE(Write("S", "C", "3"));
    ASSERT_TRUE(Write("T", "D", "4"));
    EXPECT_EQ(Content(), "[S]\r\nA=9\r\nB=2\r\nC=3\r\n\r\n[T]\r\nD=4\r\n");
}

TEST_F(ProfileFileTest, WritingCreatesAddsAndReplacesInPlace) {
    ASSERT_TRUE(Write("Vendor Name", "VendorText", "Tevano"));
    EXPECT_EQ(Content(), "[Vendor Name]\nVendorText=Tevano\n");
    ASSERT_TRUE(Write("Model Name", "MasterModelText", "A"));
    ASSERT_TRUE(Write("Model Name", "SlaveModelText", "B"));
    // Finds the existing entry in spite of the different case and changes only its value; the
    // section and key keep the spelling they have in the file.
    ASSERT_TRUE(Write("vendor name", "VENDORTEXT", "Other"));
    EXPECT_EQ(Content(),
              "[Vendor Name]\nVendorText=Other\n\n[Model Name]\nMasterModelText=A\nSlaveModelText=B\n");
    EXPECT_EQ(Read("Vendor Name", "VendorText"), "Other");
}

// The replaced line is written afresh, so its indentation and the blanks around the equals sign
// go. A new key is placed after the section's last line with text, ahead of the blank lines that
// separate it from the next section. The last line gets a line end before "y=2" is added.
TEST_F(ProfileFileTest, EveryOtherLineStaysAsItWas) {
    const std::string before =
        "# written by hand\n"
        "[Extra]\n"
        "Keep = me  \n"
        "\n"
        "[Hardware Control]\n"
        "  StartWaitTime = 5\n"
        "Unrelated=1\n"
        "\n"
        "\n"
        "[Tail]\n"
        "x";  // no line end at the end
    SetContent(before);
    ASSERT_TRUE(Write("Hardware Control", "StartWaitTime", "7"));
    ASSERT_TRUE(Write("Hardware Control", "ReadMaxPayload", "2048"));
    ASSERT_TRUE(Write("Tail", "y", "2"));
    EXPECT_EQ(Content(),
              "# written by hand\n"
              "[Extra]\n"
              "Keep = me  \n"
              "\n"
              "[Hardware Control]\n"
              "StartWaitTime=7\n"
              "Unrelated=1\n"
              "ReadMaxPayload=2048\n"
              "\n"
              "\n"
              "[Tail]\n"
              "x\n"
              "y=2\n");
}

TEST_F(ProfileFileTest, EmptySectionGetsItsKeyRightAfterTheHeader) {
    SetContent("[A]\n\n[B]\nk=1\n");
    ASSERT_TRUE(Write("A", "n", "v"));
    EXPECT_EQ(Content(), "[A]\nn=v\n\n[B]\nk=1\n");
}

// The values are ones that could confuse a reader: empty, with an equals sign, in brackets, and
// with bytes that are not valid UTF-8. Brackets do no harm here because the line begins with the
// key.
TEST_F(ProfileFileTest, ReaderAgreesWithWriter) {
    const std::pair<const char*, const char*> entries[] = {
        {"K1", "plain"}, {"K2", ""}, {"K3", "with = sign"}, {"K4", "[not a section]"}, {"K5", "\xE9t\xE9"},
    };
    for (const auto& [k, v] : entries) ASSERT_TRUE(Write("Sec", k, v));
    for (const auto& [k, v] : entries) EXPECT_EQ(Read("Sec", k), v) << k;
}

// Several writes to one text, as a whole-file save makes them: a value that turns its line into
// a section header ends the section there, for the writes after it too.
TEST(ProfileText, ALineIsReadAgainAfterAWriteChangesIt) {
    ProfileText text("[S]\n");
    ASSERT_TRUE(text.Write("S", "[k", "v"));
    ASSERT_TRUE(text.Write("S", "[k", "]"));  // "[k=]": the header of a section "k="
    EXPECT_EQ(text.ReadEntry("", "S", "[k", "DEF", 32), "DEF");
    // The earlier line is now a header, so the key is no longer found in [S]. A new line is added
    // at the end of that section, ahead of "[k=]".
    ASSERT_TRUE(text.Write("S", "[k", "z"));
    ASSERT_TRUE(text.Write("k=", "A", "1"));
    EXPECT_EQ(text.Text(), "[S]\n[k=z\n[k=]\nA=1\n");
}

// A byte order mark is no part of the first section's name, and a save keeps it.
TEST(ProfileText, AByteOrderMarkIsSkippedAndKept) {
    ProfileText text("\xEF\xBB\xBF[Hardware Control]\nStartWaitTime=9\n");
    EXPECT_TRUE(text.HadByteOrderMark());
    EXPECT_TRUE(text.HasSection("hardware control"));
    EXPECT_EQ(text.ReadEntry({}, "Hardware Control", "StartWaitTime", "2", 32), "9");
    ASSERT_TRUE(text.Write("Hardware Control", "StartWaitTime", "7"));
    EXPECT_EQ(text.Text(), "\xEF\xBB\xBF[Hardware Control]\nStartWaitTime=7\n");
}

// Sections and keys given twice are named with their line; the first is the one read.
TEST(ProfileText, RepeatsAreNamedAndTheFirstCounts) {
    ProfileText text("[A]\nK=1\nk = 2\n[B]\nK=3\n[a]\nK=4\nL=5\n");
    EXPECT_EQ(text.Repeats(),
              (std::vector<std::string>{"[A] k is given again on line 3; the first counts",
                                        "[a] is given again on line 6; the first counts, the entries of "
                                        "this one are not read"}));
    EXPECT_EQ(text.ReadEntry({}, "A", "K", "-", 32), "1");
    // L stands only in the second [a], which is not read, so the default comes back.
    EXPECT_EQ(text.ReadEntry({}, "A", "L", "-", 32), "-");
    EXPECT_TRUE(ProfileText("[A]\nK=1\n[B]\nK=2\n").Repeats().empty());
}

// A line break in any part would add lines of its own. An equals sign in a key would move the
// split, so that "K=X" with value 1 would be read back as key K with value "X=1". An empty key is
// refused as well.
TEST_F(ProfileFileTest, LineBreaksAreRefusedAndNothingChanges) {
    SetContent("[S]\nK=1\n");
    EXPECT_FALSE(Write("S", "K", "a\nB=injected"));
    EXPECT_FALSE(Write("S", "K", "a\rb"));
    EXPECT_FALSE(Write("S\n[T]", "K", "1"));
    EXPECT_FALSE(Write("S", "K\nX", "1"));
    EXPECT_FALSE(Write("S", "K=X", "1"));
    EXPECT_FALSE(Write("S", "", "1"));
    EXPECT_EQ(Content(), "[S]\nK=1\n");
}

// A save never writes what a load would refuse: a file that the new entries would take past the
// load's 64 KiB fails the save, naming the size, and stays as it was; one that stays within it is
// written.
TEST_F(ProfileFileTest, ASaveThatWouldGrowTheFilePastWhatALoadReadsIsRefused) {
    // The text is 8 + 65516 + 1 = 65525 bytes, which leaves 11 free. The first save needs 40 more:
    // a blank line, 14 for the header line and 25 for the entry. The second adds only 9 and ends
    // at 65534.
    const std::string kept = "[Notes]\n" + std::string(kMaxConfigFileBytes - 20, ';') + "\n";
    SetContent(kept);
    const Status grown = store_.WriteEntries(file_, {{"Vendor Name", "VendorText", "Tevano Tevano"}});
    ASSERT_FALSE(grown);
    EXPECT_EQ(grown.Error(), file_ + ": would grow to " + std::to_string(kept.size() + 40) +
                                 " bytes, more than the 65536 a load reads; it is left as it was");
    EXPECT_TRUE(Content() == kept);  // (not printed: 64 KiB)
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_TRUE(store_.WriteEntries(file_, {{"V", "K", "1"}}));
    const std::string small = Content();
    EXPECT_TRUE(small.size() <= kMaxConfigFileBytes && small.rfind(kept, 0) == 0) << small.size();
    EXPECT_EQ(small.substr(kept.size()), "\n[V]\nK=1\n");
}

// Putting a new file in the place of the old one needs write access to the folder, not to the
// file, so the file's own permissions have to be respected separately.
TEST_F(ProfileFileTest, ReadOnlyFileFailsAndStaysAsItWas) {
    SetContent("[S]\nK=1\n");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(Write("S", "K", "2"));
    EXPECT_EQ(Content(), "[S]\nK=1\n");
    EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left behind
}

TEST_F(ProfileFileTest, MissingFolderFails) {
    EXPECT_FALSE(store_.WriteEntry(folder_.File("no/such/folder.txt"), "S", "K", "1"));
    // The missing parent folders must not be created on the way to the failure.
    EXPECT_FALSE(fs::exists(folder_.Path() / "no"));
}

// A replacement file starts with permissions of its own, so those of the old file have to be
// carried over. Group read access is set here to make a loss visible.
TEST_F(ProfileFileTest, WriteReplacesTheFileWholeAndKeepsItsPermissions) {
    SetContent("[S]\nK=1\n");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Write("S", "K", "2"));
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ProfileFileTest, SymbolicLinkIsFollowedAndStaysALink) {
    const std::string real = folder_.File("real.txt");
    TempFolder::Write(real, "[S]\nK=1\n");
    // The target is relative and therefore resolved from the link's own folder. The save has to
    // replace real.txt; replacing the link would leave the old text there and turn config.txt into
    // a separate file.
    fs::create_symlink("real.txt", file_);
    ASSERT_TRUE(Write("S", "K", "2"));
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(TempFolder::Read(real), "[S]\nK=2\n");
}

}  // namespace
}  // namespace quillon
