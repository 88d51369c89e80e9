// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "config/ConfigFile.h"
#include "config/ConfigFileCommands.h"
#include "config/ProfileFile.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::RecordingPrompt;
using test::TempFolder;
using Shown = RecordingPrompt::Shown;

// Holds values that pass validation as they stand. A test spoils or replaces what it is about, so
// a refusal or a changed line in the file can come from that edit alone.
class ConfigFileCommands : public ::testing::Test {
  protected:
    ConfigFileCommands() {
        values_.VendorText = "Acme";
        values_.MasterModelText = values_.SlaveModelText = "Disk";
        values_.VendorID = 0x123456;
        values_.ChipIDHi = 0x06;
        values_.ModelTextFrom = true;
        values_.MasterModes = values_.SlaveModes = 0x1FFF;
        values_.StartWaitTime = 5;
        values_.ReadMaxPayload = values_.WriteMaxPayload = 8;
        // Fills the identifier texts from the numbers, for example "123456" from 0x123456.
        // ValidateForSave checks the texts, so they must match the numbers before a test edits one
        // of them.
        RefreshControls(values_);
    }

    TempFolder folder_;
    // Built from folder_, which therefore has to be declared first. This only forms a path; the
    // file appears once a test or a save writes it.
    std::string file_ = folder_.File("saved.txt");
    WorkingValues values_;
    ProfileFile store_;
    RecordingPrompt prompt_;
};

TEST_F(ConfigFileCommands, AFailingFieldIsSaidAndNamed) {
    // One digit short of the required six.
    values_.ModelIDText = "12345";
    const ValidationResult r = ValidateForSave(values_, TextSourcesOf(values_), prompt_);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.field, EditorField::ModelID);
    EXPECT_EQ(prompt_.shown,
              (std::vector<Shown>{{"Model ID must be a 6-digit hexadecimal number", MessageIcon::Error}}));
}

TEST_F(ConfigFileCommands, SaveTakesTheControlsThenWrites) {
    values_.VendorIDText = "abcdef";
    values_.ChipIDHiSource = 1;
    // ValidateForSave also moves what the controls hold into values_. WriteConfigFile writes the
    // numbers and flags, not the texts, so without this call the file would get VendorID=123456
    // and not the typed abcdef.
    ASSERT_TRUE(ValidateForSave(values_, {false, true}, prompt_));
    EXPECT_TRUE(prompt_.shown.empty());
    EXPECT_TRUE(WriteConfigFile(file_, values_, store_, prompt_));
    EXPECT_EQ(prompt_.shown,
              (std::vector<Shown>{{"Configuration file saved successfully!", MessageIcon::Information}}));
    const std::string c = TempFolder::Read(file_);
    EXPECT_NE(c.find("VendorID=ABCDEF\n"), std::string::npos);
    EXPECT_NE(c.find("ChipIDHiFrom=1\n"), std::string::npos);
    EXPECT_NE(c.find("VendorTextFrom=1\n"), std::string::npos);
    // ModelTextFrom was true in the fixture, so the 0 shows that the pair passed to
    // ValidateForSave replaced it.
    EXPECT_NE(c.find("ModelTextFrom=0\n"), std::string::npos);
}

TEST_F(ConfigFileCommands, LoadRefreshesTheIdentifierTexts) {
    // The lower-case 00000a is read as the number 10 and formatted again, hence "00000A" below.
    // The one key ChipIDHiFrom has to set both the flag and the control's ChipIDHiSource.
    TempFolder::Write(file_, "[1394 Config ROM]\nVendorID=00000a\n[Firmware Control]\nChipIDHiFrom=1\n");
    const LoadResult r = LoadConfigFile(file_, values_, store_, prompt_);
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded);
    // A successful load is silent, whereas a successful save shows a message.
    EXPECT_TRUE(prompt_.shown.empty());
    EXPECT_EQ(values_.VendorIDText, "00000A");
    EXPECT_EQ(values_.ChipIDHiSource, 1);
    EXPECT_TRUE(values_.ChipIDHiFrom);
    EXPECT_TRUE(values_.VendorTextFrom);  // it defaults to set
}

TEST_F(ConfigFileCommands, FailedLoadShowsTheLineAndKeepsTheValues) {
    TempFolder::Write(file_, "[Hardware Control]\nMasterPIO=5\n");
    const WorkingValues before = values_;
    EXPECT_EQ(LoadConfigFile(file_, values_, store_, prompt_).outcome, LoadOutcome::Failed);
    // LoadConfigFile puts its heading and a blank line before the reader's error line, which keeps
    // its own line break at the end.
    EXPECT_EQ(prompt_.shown, (std::vector<Shown>{{"Configuration file parsing error:\n\n"
                                                  "Unsupported PIO mode for master device.\n",
                                                  MessageIcon::Error}}));
    EXPECT_EQ(values_, before);
}

}  // namespace
}  // namespace quillon
