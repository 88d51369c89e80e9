// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/ParseHex.h"
#include "config/ConfigFile.h"
#include "config/ProfileFile.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::RecordingPrompt;
using test::TempFolder;

using Shown = RecordingPrompt::Shown;
// Checks that WorkingValues survive the trip to a configuration file and back, which values a load
// accepts or refuses, and what a failed save tells the user. A typical load test puts text into a
// file in a temporary folder, reads it with ReadConfigFile through a ProfileFile, and compares the
// resulting values or the error line. Saves go through WriteConfigFile, whose messages a
// RecordingPrompt collects for comparison. The last test swaps the ProfileFile for a store that
// fails at a chosen write, to see where the save stops.
const Shown kSaved{"Configuration file saved successfully!", MessageIcon::Information};
// This is the whole message when the caller takes the reason itself. Otherwise a line break and
// the reason follow it, so some tests use this text as a prefix.
const Shown kSaveFailed{"Error when saving configuration file!", MessageIcon::Error};

// The texts, modes, wait time and payloads all differ from what a load fills in by default, so a
// key lost on the way shows up in a comparison. The slave model text has exactly 16 characters,
// the longest a load accepts.
WorkingValues Sample() {
    WorkingValues v;
    v.VendorText = "Acme";
    v.MasterModelText = "Disk One";
    v.SlaveModelText = "0123456789ABCDEF";
    // The leading zeros are deliberate: a save has to pad the number to 00A0B0, because a load
    // refuses a VendorID that does not have six digits.
    v.VendorID = 0x00A0B0;
    v.ChipIDHi = 0x0F;
    v.ChipIDLo = 0xABCDEF;
    v.ModelID = 0x000001;
    v.VendorTextFrom = true;
    v.ModelTextFrom = false;
    v.ChipIDHiFrom = true;
    // A mask holds one bit per mode, set for the named mode and all lower ones: bits 0 to 4 are
    // PIO 0 to 4, bits 5 to 7 are DMA 0 to 2, bits 8 to 14 are UDMA 0 to 6. Here 0x1F + 0x20 +
    // 0x7F00 gives 0x7F3F.
    v.MasterModes = 0x00007F3F;  // PIO 4, DMA 0, UDMA 6
    // PIO 0 and 1 give 0x03, DMA 0 to 2 give 0xE0 and UDMA 0 gives 0x100, together 0x1E3.
    v.SlaveModes = 0x000001E3;   // PIO 1, DMA 2, UDMA 0
    v.StartWaitTime = 35;
    // Payloads count blocks of 256 bytes here but stand as bytes in the file: 2 is written as 512
    // and 16 as 4096, the two ends of the accepted range.
    v.ReadMaxPayload = 2;
    v.WriteMaxPayload = 16;
    return v;
}

// Gives each test its own folder, store and prompt, so no file or recorded message carries over
// from one test to the next. The file itself does not exist until a test calls SetContent or Save.
class ConfigFileTest : public ::testing::Test {
  protected:
    // Reduces the Status to success or failure and leaves the SaveReason at its default, so a
    // reason for a failure lands in the prompt's message. Tests that need the reason itself call
    // WriteConfigFile directly.
    bool Save(const WorkingValues& v) {
        return static_cast<bool>(WriteConfigFile(file_, v, store_, prompt_));
    }
    ConfigFileReadResult Load(WorkingValues& v) { return ReadConfigFile(file_, v, store_); }
    void SetContent(const std::string& c) const { TempFolder::Write(file_, c); }
    std::string Content() const { return TempFolder::Read(file_); }

    // Must stay above file_, whose initializer calls it: members are initialized in the order they
    // are declared.
    TempFolder folder_;
    std::string file_ = folder_.File("bridge.txt");
    ProfileFile store_;
    RecordingPrompt prompt_;
};

// Starts from Sample() rather than from fresh values, so that each default has to overwrite
// something for the checks to pass.
TEST_F(ConfigFileTest, MissingFileLoadsEveryDefault) {
    WorkingValues v = Sample();
    v.VendorIDText = "kept";
    ASSERT_TRUE(Load(v).ok);
    std::uint32_t defaultVendor = 0;
    // The default has to meet the rule for a VendorID in the file, six hexadecimal digits. It is
    // parsed here so that the test does not repeat the number.
    ASSERT_EQ(std::string(DefaultVendorIdText()).size(), 6u);
    ASSERT_TRUE(ParseHex(DefaultVendorIdText(), defaultVendor));
    EXPECT_EQ(v.VendorText, "Tevano");
    EXPECT_EQ(v.MasterModelText, "MERA-6220");
    EXPECT_EQ(v.SlaveModelText, "MERA-6220");
    EXPECT_EQ(v.VendorID, defaultVendor);
    EXPECT_EQ(v.ModelID, 0u);
    EXPECT_EQ(v.ChipIDHi, 0x06);
    EXPECT_EQ(v.ChipIDLo, 0u);
    EXPECT_EQ(v.MasterModes, 0x00001FE7u);  // PIO 2, DMA 2, UDMA 4
    EXPECT_EQ(v.SlaveModes, 0x00001FE7u);
    EXPECT_EQ(v.StartWaitTime, 2);
    EXPECT_EQ(v.ReadMaxPayload, 8);
    EXPECT_EQ(v.WriteMaxPayload, 8);
    EXPECT_TRUE(v.VendorTextFrom);
    EXPECT_TRUE(v.ModelTextFrom);
    EXPECT_FALSE(v.ChipIDHiFrom);
    EXPECT_EQ(v.VendorIDText, "kept");  // texts are RefreshControls' business
    // A load only reads: it must not create the file it did not find.
    EXPECT_FALSE(fs::exists(file_));
}

// A key that is present with nothing after the equals sign gives an empty text; the default is
// only for a key that is absent, like MasterModelText here.
TEST_F(ConfigFileTest, EmptyValueIsNotTheDefault) {
    SetContent("[Vendor Name]\nVendorText=\n");
    WorkingValues v;
    ASSERT_TRUE(Load(v).ok);
    EXPECT_EQ(v.VendorText, "");
    EXPECT_EQ(v.MasterModelText, "MERA-6220");
}

// Pins down the exact bytes of a new file: the order of sections and keys, one blank line between
// sections, flags as 0 or 1, and identifiers padded with zeros. Each mode mask is split into its
// highest PIO, DMA and UDMA mode, so 0x7F3F becomes 4, 0 and 6.
TEST_F(ConfigFileTest, WrittenFromNothing) {
    ASSERT_TRUE(Save(Sample()));
    EXPECT_EQ(
        Content(),
        "[Vendor Name]\nVendorText=Acme\n\n"
        "[Model Name]\nMasterModelText=Disk One\nSlaveModelText=0123456789ABCDEF\n\n"
        "[Firmware Control]\nVendorTextFrom=1\nModelTextFrom=0\nChipIDHiFrom=1\n\n"
        "[1394 Config ROM]\nVendorID=00A0B0\nChipIDHi=0F\nChipIDLo=ABCDEF\nModelID=000001\n\n"
        "[Hardware Control]\nMasterPIO=4\nMasterDMA=0\nMasterUDMA=6\nSlavePIO=1\nSlaveDMA=2\nSlaveUDMA=0\n"
        "StartWaitTime=35\nReadMaxPayload=512\nWriteMaxPayload=4096\n");
    EXPECT_EQ(prompt_.shown, std::vector<Shown>{kSaved});
}

TEST_F(ConfigFileTest, SaveThenLoadGivesBackEveryValue) {
    const WorkingValues saved = Sample();
    ASSERT_TRUE(Save(saved));
    WorkingValues loaded;
    ASSERT_TRUE(Load(loaded).ok);
    EXPECT_EQ(loaded, saved);
}

// The save writes the text as it is, blanks included; it is the load that trims them. Values with
// outer blanks therefore do not compare equal after a round trip.
TEST_F(ConfigFileTest, BlanksAroundATextAreLostOnTheWayBack) {
    WorkingValues v = Sample();
    v.VendorText = "  Acme ";
    ASSERT_TRUE(Save(v));
    EXPECT_NE(Content().find("VendorText=  Acme \n"), std::string::npos);
    WorkingValues loaded;
    ASSERT_TRUE(Load(loaded).ok);
    EXPECT_EQ(loaded.VendorText, "Acme");
}

TEST_F(ConfigFileTest, ModeKindWithoutAModeIsNotWritten) {
    WorkingValues v = Sample();
    // Bit 8 alone is set, so there is no PIO or DMA mode to name and those two keys are left out
    // instead of getting a made-up number.
    v.MasterModes = 0x00000100;  // UDMA 0 only
    v.SlaveModes = 0xFFFF8000;   // nothing but bits that stand for no mode
    ASSERT_TRUE(Save(v));
    const std::string c = Content();
    EXPECT_EQ(c.find("MasterPIO"), std::string::npos);
    EXPECT_EQ(c.find("MasterDMA"), std::string::npos);
    EXPECT_NE(c.find("MasterUDMA=0\n"), std::string::npos);
    EXPECT_EQ(c.find("Slave"), c.find("SlaveModelText"));  // no slave mode key at all
    WorkingValues loaded;
    ASSERT_TRUE(Load(loaded).ok);
    // The sum is 0x07 for PIO 0 to 2, 0xE0 for DMA 0 to 2 and 0x100 for UDMA 0. A key that was
    // left out comes back as its default, so such a mask does not survive the round trip.
    EXPECT_EQ(loaded.MasterModes, 0x000001E7u);  // PIO 2 and DMA 2 by default, UDMA 0 as written
    EXPECT_EQ(loaded.SlaveModes, 0x00001FE7u);
}

// Leaving a key out of a save does not delete it from an existing file. The old MasterPIO=3 stays
// and is loaded next time, although the saved mask had no PIO mode.
TEST_F(ConfigFileTest, OmittedModeKeepsWhatTheOlderFileHeld) {
    SetContent("[Hardware Control]\nMasterPIO=3\n");
    WorkingValues v = Sample();
    v.MasterModes = 0x00000100;
    ASSERT_TRUE(Save(v));
    WorkingValues loaded;
    ASSERT_TRUE(Load(loaded).ok);
    // PIO 0 to 3 give 0x0F, DMA 0 to 2 give 0xE0 and UDMA 0 gives 0x100.
    EXPECT_EQ(loaded.MasterModes, 0x000001EFu);  // PIO 3 from before, DMA 2 default, UDMA 0
}

TEST_F(ConfigFileTest, SavingOverAFileKeepsItsOtherSectionsAndLines) {
    SetContent(
        "; notes\n"
        "[Mine]\n"
        "Colour=blue\n"
        "\n"
        "[Vendor Name]\n"
        "VendorText=Old\n"
        "Comment=keep\n");
    ASSERT_TRUE(Save(Sample()));
    const std::string c = Content();
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix: the foreign lines come first, unchanged, and VendorText is replaced where it stood.
    EXPECT_EQ(c.rfind("; notes\n[Mine]\nColour=blue\n\n[Vendor Name]\nVendorText=Acme\nComment=keep\n\n", 0),
              0u)
        << c;
    EXPECT_NE(c.find("[Hardware Control]"), std::string::npos);
    EXPECT_EQ(TempFolder::Read(file_).find("Old"), std::string::npos);
}

// Either case is read, but a save always rewrites the digits in upper case, so loading and saving
// can change the file's text without changing a value.
TEST_F(ConfigFileTest, LowerCaseIdentifiersLoadAndAreSavedInUpperCase) {
    SetContent("[1394 Config ROM]\nModelID=abcdef\nChipIDHi=0a\n");
    WorkingValues v;
    ASSERT_TRUE(Load(v).ok);
    EXPECT_EQ(v.ModelID, 0xABCDEFu);
    EXPECT_EQ(v.ChipIDHi, 0x0A);
    ASSERT_TRUE(Save(v));
    EXPECT_NE(Content().find("ModelID=ABCDEF\n"), std::string::npos);
    EXPECT_NE(Content().find("ChipIDHi=0A\n"), std::string::npos);
}

// Pairs a file's text with the check for the values it should load as. The check is a plain
// function pointer, so the lambdas in the table must not capture anything.
struct Accepted {
    const char* file;
    void (*check)(const WorkingValues&);
};

TEST_F(ConfigFileTest, AcceptedValues) {
    // The cases sit on the edges of the ranges and show how numbers are read: leading blanks and
    // trailing words are skipped, so "  7 seconds" is 7, and "abc" counts as 0, which is a valid
    // DMA mode. That gives 0x07 + 0x20 + 0x1F00 = 0x1F27, with PIO and UDMA from the defaults. A
    // payload of 768 bytes is 3 blocks.
    const Accepted cases[] = {
        {"[Vendor Name]\nVendorText=0123456789ABCDEF\n",
         [](const WorkingValues& v) { EXPECT_EQ(v.VendorText, "0123456789ABCDEF"); }},
        {"[Hardware Control]\nStartWaitTime=2\n",
         [](const WorkingValues& v) { EXPECT_EQ(v.StartWaitTime, 2); }},
        {"[Hardware Control]\nStartWaitTime=35\n",
         [](const WorkingValues& v) { EXPECT_EQ(v.StartWaitTime, 35); }},
        {"[Hardware Control]\nStartWaitTime=  7 seconds\n",
         [](const WorkingValues& v) { EXPECT_EQ(v.StartWaitTime, 7); }},
        {"[Hardware Control]\nReadMaxPayload=512\nWriteMaxPayload=768\n",
         [](const WorkingValues& v) {
             EXPECT_EQ(v.ReadMaxPayload, 2);
             EXPECT_EQ(v.WriteMaxPayload, 3);
         }},
        {"[Hardware Control]\nReadMaxPayload=4096\n",
         [](const WorkingValues& v) { EXPECT_EQ(v.ReadMaxPayload, 16); }},
        {"[Hardware Control]\nSlaveDMA=abc\n",
         [](const WorkingValues& v) { EXPECT_EQ(v.SlaveModes, 0x00001F27u); }},  // DMA 0
        {"[Hardware Control]\nMasterPIO=0\nMasterDMA=0\nMasterUDMA=6\n",
         [](const WorkingValues& v) { EXPECT_EQ(v.MasterModes, 0x00007F21u); }},
        {"[Firmware Control]\nModelTextFrom=1\nChipIDHiFrom=0\n",
         [](const WorkingValues& v) {
             EXPECT_TRUE(v.ModelTextFrom);
             EXPECT_FALSE(v.ChipIDHiFrom);
         }},
        {"[Firmware Control]\nVendorTextFrom=0\nModelTextFrom=0\nChipIDHiFrom=1\n",
         [](const WorkingValues& v) {
             EXPECT_FALSE(v.VendorTextFrom);
             EXPECT_FALSE(v.ModelTextFrom);
             EXPECT_TRUE(v.ChipIDHiFrom);
         }},
    };
    for (const auto& c : cases) {
        SetContent(c.file);
        WorkingValues v;
        const ConfigFileReadResult r = Load(v);
        // Ends the test at the first refused case, since a check on values that were not loaded
        // would only add misleading failures.
        ASSERT_TRUE(r.ok) << c.file << r.errorLine;
        c.check(v);
    }
}

// Pairs a file's text with the complete error line, including its closing line break, as it is
// compared character for character.
struct Refused {
    const char* file;
    const char* line;
};

const char kVendorIdLine[] = "Vendor ID must be a 6-digit hexadecimal number.\n";
const char kModelIdLine[] = "Model ID must be a 6-digit hexadecimal number.\n";
const char kWaitLine[] = "Start wait time must be in between 2 and 35 seconds.\n";
const char kReadLine[] =
    "Max read payload must be in between 512 and 4096 bytes, in multiple of 256 bytes.\n";
const char kWriteLine[] =
    "Max write payload must be in between 512 and 4096 bytes, in multiple of 256 bytes.\n";

TEST_F(ConfigFileTest, RefusedValuesGiveTheirLine) {
    // Numbers are tried just outside their ranges, texts at 17 characters. Identifiers need the
    // exact count of digits and nothing else: "AB CDE" and "0x1234" have six characters but not
    // six digits. For payloads, 1000 lies in range but is no multiple of 256, and 4352 is 17
    // blocks, one too many. "x" reads as 0, below the shortest wait.
    const Refused cases[] = {
        {"[Vendor Name]\nVendorText=0123456789ABCDEFG\n", "Vendor text can't be more than 16 characters.\n"},
        {"[Vendor Name]\nVendorText=0123456789012345678901234567890123456789\n",
         "Vendor text can't be more than 16 characters.\n"},
        {"[Model Name]\nMasterModelText=0123456789ABCDEFG\n",
         "Master model text can't be more than 16 characters.\n"},
        {"[Model Name]\nSlaveModelText=0123456789ABCDEFG\n",
         "Slave model text can't be more than 16 characters.\n"},
        {"[1394 Config ROM]\nVendorID=A0B0\n", kVendorIdLine},
        {"[1394 Config ROM]\nVendorID=\n", kVendorIdLine},
        {"[1394 Config ROM]\nModelID=ABCD\n", kModelIdLine},
        {"[1394 Config ROM]\nModelID=ABCDEF0\n", kModelIdLine},
        {"[1394 Config ROM]\nModelID=AB CDE\n", kModelIdLine},
        {"[1394 Config ROM]\nModelID=0x1234\n", kModelIdLine},
        {"[1394 Config ROM]\nChipIDHi=6\n", "ChipIDHi must be a 2-digit hexadecimal number.\n"},
        {"[1394 Config ROM]\nChipIDLo=00000G\n", "ChipIDLo must be a 6-digit hexadecimal number.\n"},
        {"[Hardware Control]\nMasterPIO=5\n", "Unsupported PIO mode for master device.\n"},
        {"[Hardware Control]\nMasterDMA=3\n", "Unsupported DMA mode for master device.\n"},
        {"[Hardware Control]\nMasterUDMA=-1\n", "Unsupported UDMA mode for master device.\n"},
        {"[Hardware Control]\nSlavePIO=9\n", "Unsupported PIO mode for slave device.\n"},
        {"[Hardware Control]\nSlaveDMA=-2\n", "Unsupported DMA mode for slave device.\n"},
        {"[Hardware Control]\nSlaveUDMA=7\n", "Unsupported UDMA mode for slave device.\n"},
        {"[Hardware Control]\nStartWaitTime=1\n", kWaitLine},
        {"[Hardware Control]\nStartWaitTime=36\n", kWaitLine},
        {"[Hardware Control]\nStartWaitTime=4294967298\n", kWaitLine},  // no wrap-round to 2
        {"[Hardware Control]\nStartWaitTime=x\n", kWaitLine},
        {"[Hardware Control]\nReadMaxPayload=256\n", kReadLine},
        {"[Hardware Control]\nReadMaxPayload=1000\n", kReadLine},
        {"[Hardware Control]\nReadMaxPayload=4352\n", kReadLine},
        {"[Hardware Control]\nWriteMaxPayload=256\n", kWriteLine},
        {"[Firmware Control]\nVendorTextFrom=2\n", "Invalid firmware control field \"VendorTextFrom\".\n"},
        {"[Firmware Control]\nModelTextFrom=-1\n", "Invalid firmware control field \"ModelTextFrom\".\n"},
        {"[Firmware Control]\nChipIDHiFrom=2\n", "Invalid firmware control field \"ChipIDHiFrom\".\n"},
    };
    for (const auto& c : cases) {
        SetContent(c.file);
        WorkingValues v;
        const ConfigFileReadResult r = Load(v);
        EXPECT_FALSE(r.ok) << c.file;
        EXPECT_EQ(r.errorLine, c.line) << c.file;
    }
}

// The order of the checks is the loader's own, not that of the file. In these cases the bad key
// that comes first in the text is passed over for one that is checked earlier: VendorID before
// MasterPIO, ModelID before ChipIDHi, WriteMaxPayload before VendorTextFrom, MasterUDMA before
// StartWaitTime.
TEST_F(ConfigFileTest, OnlyTheFirstFailingKeyIsReported) {
    const Refused cases[] = {
        {"[Hardware Control]\nMasterPIO=9\n[1394 Config ROM]\nVendorID=1\n", kVendorIdLine},
        {"[1394 Config ROM]\nChipIDHi=1\nModelID=1\n", kModelIdLine},
        {"[Firmware Control]\nVendorTextFrom=5\n[Hardware Control]\nWriteMaxPayload=1\n", kWriteLine},
        {"[Hardware Control]\nStartWaitTime=99\nMasterUDMA=9\n",
         "Unsupported UDMA mode for master device.\n"},
    };
    for (const auto& c : cases) {
        SetContent(c.file);
        WorkingValues v;
        EXPECT_EQ(Load(v).errorLine, c.line) << c.file;
    }
}

// Guards the all-or-nothing rule: values may reach the caller's object only after the last key has
// passed. ChipIDHiFrom=7 fails after the others, so a loader that stored values as it went would
// be caught.
TEST_F(ConfigFileTest, FailedLoadChangesNothing) {
    // Every key but the last passes and would change something.
    SetContent(
        "[Vendor Name]\nVendorText=New\n[Model Name]\nMasterModelText=New\n"
        "[1394 Config ROM]\nVendorID=111111\n[Hardware Control]\nMasterPIO=0\nStartWaitTime=9\n"
        "[Firmware Control]\nVendorTextFrom=0\nModelTextFrom=1\nChipIDHiFrom=7\n");
    WorkingValues v = Sample();
    v.VendorIDText = "00A0B0";
    const WorkingValues before = v;
    EXPECT_FALSE(Load(v).ok);
    EXPECT_EQ(v, before);
}

TEST_F(ConfigFileTest, TextWithALineBreakIsRefusedBeforeAnythingIsWritten) {
    const struct {
        // Puts a line break into one text. The unary plus before each lambda turns it into the
        // plain function pointer that this member holds.
        void (*spoil)(WorkingValues&);
        std::string field;
    } cases[] = {
        {+[](WorkingValues& v) { v.VendorText = "A\nB=1"; }, "Vendor text"},
        {+[](WorkingValues& v) { v.MasterModelText = "A\r"; }, "Master model text"},
        {+[](WorkingValues& v) { v.SlaveModelText = "x\r\n[Hardware Control]"; }, "Slave model text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        prompt_.shown.clear();
        WorkingValues v = Sample();
        c.spoil(v);
        const std::string why =
            c.field + " holds a line break, which would add entries of its own to the file";
        // The reason below the message, or to the caller that says it its own way.
        EXPECT_FALSE(Save(v));
        const Shown withReason{kSaveFailed.text + "\n" + why, MessageIcon::Error};
        EXPECT_EQ(prompt_.shown, std::vector<Shown>{withReason});
        prompt_.shown.clear();
        // With SaveReason::ToCaller the reason comes back in the Status and the prompt shows the
        // bare message, so the user does not read the reason twice.
        const Status saved = WriteConfigFile(file_, v, store_, prompt_, SaveReason::ToCaller);
        EXPECT_EQ(saved.Error(), why);
        EXPECT_EQ(prompt_.shown, std::vector<Shown>{kSaveFailed});
        EXPECT_FALSE(fs::exists(file_));
    }
}

// A caller that does not take the reason (the desktop program) gets it below the message, naming
// the file, so a failed save never leaves the user guessing.
TEST_F(ConfigFileTest, AFailedSaveSaysWhyBelowTheMessage) {
    SetContent("[Mine]\nx=1\n");
    fs::permissions(file_, fs::perms::owner_read);
    // The parent folder does not exist, so this save fails for another reason than the read-only
    // file does, and both must be explained.
    const std::string missing = folder_.File("missing/x.txt");
    for (const std::string& target : {file_, missing}) {
        SCOPED_TRACE(target);
        prompt_.shown.clear();
        EXPECT_FALSE(WriteConfigFile(target, Sample(), store_, prompt_));
        ASSERT_EQ(prompt_.shown.size(), 1u);
        EXPECT_EQ(prompt_.shown[0].icon, MessageIcon::Error);
        const std::string text = prompt_.shown[0].text;
        EXPECT_EQ(text.rfind(kSaveFailed.text + "\n", 0), 0u) << text;
        // The search starts behind the fixed message, so the file name has to be found in the
        // reason.
        EXPECT_NE(text.find(fs::path(target).filename().string(), kSaveFailed.text.size()), std::string::npos)
            << text;

        // A caller that says the reason its own way gets it apart, and the message alone.
        prompt_.shown.clear();
        const Status saved = WriteConfigFile(target, Sample(), store_, prompt_, SaveReason::ToCaller);
        EXPECT_FALSE(saved);
        EXPECT_EQ(prompt_.shown, std::vector<Shown>{kSaveFailed});
        // Ties the two ways together: the message with the reason is the bare message, a line
        // break and exactly the text the Status carries.
        EXPECT_EQ(text, kSaveFailed.text + "\n" + saved.Error());
    }
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Content(), "[Mine]\nx=1\n");
}

// A store that fails from its n-th write on, remembering what it wrote.
class FailingStore final : public ProfileStore {
  public:
    // Writes are counted from 1, so failAt 5 lets four entries through and refuses the fifth and
    // all later ones.
    explicit FailingStore(std::size_t failAt) : failAt_(failAt) {}
    std::string ReadEntry(const std::string&, const std::string&, const std::string&, const std::string& d,
                          std::size_t) override {
        return d;
    }
    bool WriteEntry(const std::string&, const std::string&, const std::string& key,
                    const std::string&) override {
        // Counted before the check, so refused writes are included; this is how a test can tell
        // whether the save went on after a failure.
        ++calls;
        if (calls >= failAt_) return false;
        written.push_back(key);
        return true;
    }
    std::size_t calls = 0;
    std::vector<std::string> written;

  private:
    std::size_t failAt_;
};

TEST_F(ConfigFileTest, FirstFailingEntryEndsTheSave) {
    FailingStore store(5);
    EXPECT_FALSE(WriteConfigFile("x", Sample(), store, prompt_));
    // Four entries went through in the order of a save: the three texts, then the firmware flags,
    // of which VendorTextFrom is the first.
    EXPECT_EQ(store.written, (std::vector<std::string>{"VendorText", "MasterModelText", "SlaveModelText",
                                                       "VendorTextFrom"}));
    // Exactly five calls mean that nothing was tried after the refused entry.
    EXPECT_EQ(store.calls, 5u);
    // WriteEntry reports no more than false here, so there is no reason to put below the message
    // even though the caller did not ask for it.
    EXPECT_EQ(prompt_.shown, std::vector<Shown>{kSaveFailed});
}

}  // namespace
}  // namespace quillon
