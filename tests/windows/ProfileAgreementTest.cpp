// SPDX-License-Identifier: MIT
// Our own entry reader/writer (ProfileFile, used on every other platform) against the Windows
// private-profile functions: the same writes on the same starting file must give the same entries
// in the same places, and either reader must read either file the same way.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigFile.h"
#include "config/ProfileFile.h"
#include "config/windows/PrivateProfileStore.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::TempFolder;

// Each agreement case gives two copies of one starting file to the two stores, applies the same
// writes to both, and compares the files as normalised lines and then through both readers. The
// Windows functions supply the expected answer, so the cases carry no expected values of their
// own. A second test lists hand-made contents with a separate expected answer for each reader. The
// last one works a level higher, saving a whole configuration through one store and loading it
// through both.
struct Entry {
    std::string section;
    std::string key;
    std::string value;
};

// One lookup to make in both files. The default text matters as much as the names: it is what
// shows that an entry was not found, and it is subject to the same length limit as a stored value.
struct Read {
    std::string section;
    std::string key;
    std::string defaultText;
};

// Strips only spaces and tabs, so a carriage return has to be removed before the call. The result
// points into the caller's text and is valid only as long as that text; a text of nothing but
// blanks gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// What a file says, line by line, with what the layout leaves free taken out: line ends, blank
// lines, blanks around names and values, anything after a section header's "]".
std::vector<std::string> Entries(const std::string& content) {
    // Order, repeated lines and the case of names are all kept, so an entry added in another
    // place, a duplicate, or a header respelled by only one of the writers makes the lists differ.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        // The last line may lack a line end. It then runs to the end of the content, and the new
        // start lies past the size, which ends the loop.
        if (end == std::string::npos) end = content.size();
        std::string_view line(content.data() + start, end - start);
        // Makes CRLF and LF files compare equal: without this, "A=1" from a CRLF line would keep
        // the carriage return as part of its value.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        const std::string_view t = Trim(line);
        if (t.empty()) continue;
        const auto close = t.find(']');
        // The header test comes before the one for "=", so a header followed by text containing
        // "=" still counts as a header. For "[ Vendor Name ]" the "]" is at 14, the 13 characters
        // between the brackets are trimmed, and "[Vendor Name]" is stored.
        if (t.front() == '[' && close != std::string_view::npos) {
            out.push_back("[" + std::string(Trim(t.substr(1, close - 1))) + "]");
        } else if (const auto eq = t.find('='); eq != std::string_view::npos) {
            out.push_back(std::string(Trim(t.substr(0, eq))) + "=" + std::string(Trim(t.substr(eq + 1))));
        } else {
            // A line with neither a header nor "=", such as "; note", is kept as text, so a writer
            // that dropped or moved it would be noticed.
            out.push_back(std::string(t));
        }
    }
    return out;
}

// The optional start tells a file that does not exist from one that exists with no content; the
// NoFile and EmptyFile cases need that difference.
struct AgreementCase {
    const char* name;
    std::optional<std::string> start;  // no file at all when empty
    std::vector<Entry> writes;
    std::vector<Read> reads;  // besides every key written
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages in place of a dump of the object's bytes.
void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.name;
}

// The configuration file's own entries, in the order they are saved.
const std::vector<Entry> kConfigEntries = {
    {"Vendor Name", "VendorText", "Tevano"},         {"Model Name", "MasterModelText", "MERA-6220"},
    {"Model Name", "SlaveModelText", "Disk Two"},    {"Firmware Control", "VendorTextFrom", "1"},
    {"Firmware Control", "ModelTextFrom", "0"},      {"Firmware Control", "ChipIDHiFrom", "1"},
    {"1394 Config ROM", "VendorID", "00A0B0"},       {"1394 Config ROM", "ChipIDHi", "06"},
    {"1394 Config ROM", "ChipIDLo", "ABCDEF"},       {"1394 Config ROM", "ModelID", "000001"},
    {"Hardware Control", "MasterPIO", "4"},          {"Hardware Control", "MasterDMA", "2"},
    {"Hardware Control", "MasterUDMA", "6"},         {"Hardware Control", "SlavePIO", "2"},
    {"Hardware Control", "SlaveDMA", "2"},           {"Hardware Control", "SlaveUDMA", "4"},
    {"Hardware Control", "StartWaitTime", "35"},     {"Hardware Control", "ReadMaxPayload", "512"},
    {"Hardware Control", "WriteMaxPayload", "4096"},
};

class ProfileAgreement : public ::testing::TestWithParam<AgreementCase> {
  protected:
    TempFolder folder_;
    ProfileFile ours_;
    PrivateProfileStore windows_;
};

TEST_P(ProfileAgreement, SameEntriesInTheSamePlacesAndTheSameReads) {
    const AgreementCase& c = GetParam();
    const std::string oursFile = folder_.File("ours.txt");
    const std::string windowsFile = folder_.File("windows.txt");
    if (c.start) {
        TempFolder::Write(oursFile, *c.start);
        TempFolder::Write(windowsFile, *c.start);
    }

    // A copy, because the parameter is const and every key written below is added to the list.
    std::vector<Read> reads = c.reads;
    for (const Entry& w : c.writes) {
        EXPECT_TRUE(ours_.WriteEntry(oursFile, w.section, w.key, w.value)) << w.section << "/" << w.key;
        EXPECT_TRUE(windows_.WriteEntry(windowsFile, w.section, w.key, w.value)) << w.section << "/" << w.key;
        // The default differs from an empty value, so a key stored with nothing after "=" can be
        // told from one that was lost.
        reads.push_back({w.section, w.key, "(missing)"});
    }
    // Compared as normalised lines and not as bytes, since the two writers may differ in blank
    // lines and spacing.
    EXPECT_EQ(Entries(TempFolder::Read(oursFile)), Entries(TempFolder::Read(windowsFile)));

    for (const Read& r : reads) {
        // Windows reading its own file sets the answer, and the other three pairings of reader and
        // file must match it. The capacity of 32 leaves 31 characters: in LongValuesAreCut the
        // value of A has exactly 31 and fits, while B has 32 and loses its last one.
        const std::string expected = windows_.ReadEntry(windowsFile, r.section, r.key, r.defaultText, 32);
        EXPECT_EQ(ours_.ReadEntry(windowsFile, r.section, r.key, r.defaultText, 32), expected)
            << "ours reading the Windows-written file, " << r.section << "/" << r.key;
        EXPECT_EQ(ours_.ReadEntry(oursFile, r.section, r.key, r.defaultText, 32), expected)
            << "ours reading its own file, " << r.section << "/" << r.key;
        EXPECT_EQ(windows_.ReadEntry(oursFile, r.section, r.key, r.defaultText, 32), expected)
            << "Windows reading our file, " << r.section << "/" << r.key;
    }
}

const std::string kForeign = "[Other]\r\nA=1\r\n\r\n[Another]\r\nB=2\r\n";
// The same entries as above with bare LF ends; both texts reduce to "[Other]", "A=1", "[Another]",
// "B=2".
const std::string kForeignLf = "[Other]\nA=1\n\n[Another]\nB=2\n";

// The lambda at the end turns each case's name into part of the test's name, so names must be
// unique and hold only letters, digits and underscores. A new case needs only a starting text and
// writes; reads are for entries it does not write itself, usually with "-" as the mark of absence.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileAgreement,
    ::testing::Values(
        AgreementCase{"NoFile", std::nullopt, kConfigEntries, {{"Vendor Name", "Missing", "Tevano"}}},
        AgreementCase{"EmptyFile", "", kConfigEntries, {}},
        AgreementCase{"ForeignSections",
                      kForeign,
                      {{"Vendor Name", "VendorText", "T"}, {"Other", "C", "3"}, {"Another", "B", "9"}},
                      {{"Other", "A", "-"}, {"Another", "b", "-"}}},
        AgreementCase{"ForeignSectionsWithLfEnds",
                      kForeignLf,
                      {{"Vendor Name", "VendorText", "T"}, {"Other", "C", "3"}},
                      {{"Other", "A", "-"}, {"Another", "B", "-"}}},
        AgreementCase{"ExistingKeysReplacedWhereTheyStand",
                      "[Model Name]\r\nSlaveModelText=Old\r\nX=1\r\nMasterModelText=Old\r\n",
                      {{"Model Name", "MasterModelText", "New 1"}, {"Model Name", "SlaveModelText", "New 2"}},
                      {{"Model Name", "X", "-"}}},
        AgreementCase{"NamesInAnotherCase",
                      "[vendor NAME]\r\nVENDORTEXT=Old\r\n",
                      {{"Vendor Name", "VendorText", "New"}, {"VENDOR name", "Other", "x"}},
                      {{"VENDOR NAME", "vendortext", "-"}}},
        AgreementCase{"OddSpacing",
                      "  [ Vendor Name ]  \r\n  VendorText   =   Old  \r\n\tKey2\t=\tv\t\r\n",
                      {{"Vendor Name", "VendorText", "New"}, {"Vendor Name", "Added", "a"}},
                      {{"Vendor Name", "Key2", "-"}}},
        AgreementCase{
            "HeaderWithTextAfterIt", "[S] comment\r\nA=1\r\n", {{"S", "B", "2"}}, {{"S", "A", "-"}}},
        AgreementCase{
            "NoLineEndAtTheEnd", "[S]\r\nA=1", {{"S", "B", "2"}, {"T", "C", "3"}}, {{"S", "A", "-"}}},
        AgreementCase{"LoneHeaderWithoutLineEnd", "[S]", {{"S", "A", "1"}}, {}},
        AgreementCase{"BlankLinesInsideASection",
                      "[S]\r\nA=1\r\n\r\n\r\n[T]\r\nX=1\r\n",
                      {{"S", "B", "2"}, {"T", "Y", "2"}},
                      {}},
        AgreementCase{"TrailingBlankLines", "[S]\r\nA=1\r\n\r\n\r\n", {{"S", "B", "2"}, {"N", "C", "3"}}, {}},
        AgreementCase{
            "EmptySectionBeforeAnother", "[S]\r\n[T]\r\nX=1\r\n", {{"S", "A", "1"}}, {{"T", "X", "-"}}},
        AgreementCase{
            "MixedLineEnds", "[S]\nA=1\r\nB=2\n", {{"S", "C", "3"}, {"S", "A", "9"}}, {{"S", "B", "-"}}},
        AgreementCase{"FirstOfTwoSectionsAndKeys",
                      "[S]\r\nA=1\r\nA=2\r\n[T]\r\n[S]\r\nA=3\r\nB=4\r\n",
                      {{"S", "A", "9"}},
                      {{"S", "B", "-"}}},
        AgreementCase{"KeyBeforeAnySection", "A=1\r\n[S]\r\nB=2\r\n", {{"S", "A", "3"}}, {{"S", "B", "-"}}},
        AgreementCase{"CommentLikeLinesAreKeysOrKeptAsTheyAre",
                      "; note\r\n# note\r\n[S]\r\n;A=1\r\n=5\r\n",
                      {{"S", "B", "2"}},
                      {{"S", ";A", "-"}, {"S", "A", "-"}}},
        AgreementCase{"ValuesWithSignsAndBlanks",
                      "[S]\r\nEq=b=c\r\nSemi=x ; y\r\nEmpty=\r\n",
                      {{"S", "Spaces", "  padded text  "}, {"S", "Blank", "   "}, {"S", "Nothing", ""}},
                      {{"S", "Eq", "-"}, {"S", "Semi", "-"}, {"S", "Empty", "-"}}},
        AgreementCase{"LongValuesAreCut",
                      "[S]\r\nA=0123456789012345678901234567890\r\nB=01234567890123456789012345678901\r\n",
                      {{"S", "C", "0123456789012345678901234567890123456789"}},
                      {{"S", "A", "-"}, {"S", "B", "-"}, {"S", "D", "0123456789012345678901234567890123"}}},
        AgreementCase{"EightBitText", "", {{"Vendor Name", "VendorText", "\xC9t\xE9 \xA9"}}, {}}),
    [](const ::testing::TestParamInfo<AgreementCase>& i) { return std::string(i.param.name); });

// Where the two disagree, pinned down so that a change on either side shows up here. Our reader
// follows the file layout the program writes; these lines come only from hand-made files.
TEST(ProfileDifferences, ReadsThatDifferFromTheWindowsFunctions) {
    struct Case {
        const char* why;
        // A std::string and not a char pointer, because the UTF-16 row contains zero bytes that
        // would end a C string early.
        std::string content;
        const char* key;
        const char* defaultText;
        const char* ours;
        const char* windows;
    };
    // Both answers are written out, so either reader changing its behaviour fails its own check.
    // In the row with a bare "A" before "A=2", ours passes over the first line and finds "2",
    // while Windows stops at it and gives the default "-".
    const Case cases[] = {
        {"Windows drops one pair of quotation marks around a value", "[S]\r\nA=\"quoted\"\r\n", "A", "-",
         "\"quoted\"", "quoted"},
        {"the same for single quotation marks", "[S]\r\nA='quoted'\r\n", "A", "-", "'quoted'", "quoted"},
        {"and keeps the blanks inside them", "[S]\r\nA= \" x \" \r\n", "A", "-", "\" x \"", " x "},
        {"a line without \"=\" is a key without a value to Windows; the layout skips such lines",
         "[S]\r\nA\r\nA=2\r\n", "A", "-", "2", "-"},
        {"a UTF-8 byte order mark is no part of the text, to both (ours says so in a note)",
         "\xEF\xBB\xBF[S]\r\nA=1\r\n", "A", "-", "1", "1"},
        {"Windows reads UTF-16 files; the layout is 8-bit text",
         std::string("\xFF\xFE[\0S\0]\0\r\0\n\0A\0=\0"
                     "1\0\r\0\n\0",
                     26),
         "A", "-", "-", "1"},
        {"Windows drops blanks at the end of the default text", "", "A", "dflt  ", "dflt  ", "dflt"},
    };
    TempFolder folder;
    ProfileFile ours;
    PrivateProfileStore windows;
    const std::string file = folder.File("hand-made.txt");
    for (const Case& c : cases) {
        TempFolder::Write(file, c.content);
        EXPECT_EQ(ours.ReadEntry(file, "S", c.key, c.defaultText, 32), c.ours) << c.why;
        EXPECT_EQ(windows.ReadEntry(file, "S", c.key, c.defaultText, 32), c.windows) << c.why;
    }
}

WorkingValues Sample() {
    WorkingValues v;
    // The outer blanks are deliberate: they do not survive saving and loading, and the
    // configuration test expects "Acme Corp" back.
    v.VendorText = " Acme Corp ";
    v.MasterModelText = "Disk One";
    v.SlaveModelText = "0123456789ABCDEF";
    v.VendorID = 0x00A0B0;
    v.ChipIDHi = 0x0F;
    v.ChipIDLo = 0xABCDEF;
    v.ModelID = 0x000001;
    v.VendorTextFrom = true;
    v.ChipIDHiFrom = true;
    // A mode is stored as a run of set bits from mode 0 upwards: the low five bits 0x1F stand for
    // PIO 0 to 4, 0x20 for DMA 0, and 0x7F00 for UDMA 0 to 6.
    v.MasterModes = 0x00007F3F;  // PIO 4, DMA 0, UDMA 6
    v.SlaveModes = 0x00000100;   // UDMA 0 only: no PIO or DMA key is written
    v.StartWaitTime = 35;
    v.ReadMaxPayload = 2;
    v.WriteMaxPayload = 16;
    return v;
}

// A configuration saved on one platform loads the same on the other, over a file that already
// holds an older configuration and lines of its own.
TEST(ProfileAgreementConfigFile, SavedOnOnePlatformLoadsTheSameOnTheOther) {
    // The slave PIO and DMA keys are ones that Sample() gives no value for, so they stay in the
    // file after the save and take part in the load. The Notes section stands for content the
    // program does not own.
    const std::string older =
        "; saved by hand\r\n[Hardware Control]\r\nSlavePIO=3\r\nSlaveDMA=1\r\n\r\n[Notes]\r\nText=keep\r\n";
    TempFolder folder;
    ProfileFile ours;
    PrivateProfileStore windows;
    test::RecordingPrompt prompt;
    // Holds references, so both stores must outlive the loop. Either one can take either role
    // because both are used through ProfileStore.
    struct Direction {
        const char* name;
        ProfileStore& writer;
        ProfileStore& reader;
    };
    for (const Direction& d :
         {Direction{"ours to Windows", ours, windows}, Direction{"Windows to ours", windows, ours}}) {
        const std::string file = folder.File(std::string(d.name) + ".txt");
        TempFolder::Write(file, older);
        // A fatal check, since nothing read afterwards would mean anything if the save had failed.
        ASSERT_TRUE(WriteConfigFile(file, Sample(), d.writer, prompt)) << d.name;

        WorkingValues there;
        WorkingValues back;
        ASSERT_TRUE(ReadConfigFile(file, there, d.reader).ok) << d.name;
        ASSERT_TRUE(ReadConfigFile(file, back, d.writer).ok) << d.name;
        // The two loads are compared with each other and not with Sample(), which they cannot
        // equal: the vendor text loses its blanks, and the older slave modes join the saved ones.
        EXPECT_EQ(there, back) << d.name;
        EXPECT_EQ(there.VendorText, "Acme Corp") << d.name;
        // The mask picks out the PIO bits. SlavePIO=3 sets bits 0 to 3, which is 0x0F, although
        // Sample() itself has no slave PIO bit set.
        EXPECT_EQ(there.SlaveModes & 0x1F, 0x0Fu) << d.name << ": PIO 3 kept from the older file";
        EXPECT_EQ(d.reader.ReadEntry(file, "Notes", "Text", "-", 32), "keep") << d.name;
    }
}

}  // namespace
}  // namespace quillon
