// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "config/AdvancedOptions.h"
#include "config/ApplyChanges.h"
#include "config/ConfigEditorSession.h"
#include "config/ConfigFile.h"
#include "config/ProfileFile.h"
#include "config/RaidSettings.h"
#include "device/CQuillonDoc.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

using test::Disk;
using test::MakeBridge;
using test::RecordingPrompt;
using test::TempFolder;
using Shown = RecordingPrompt::Shown;

const Shown kUpdated{"Device configuration updated successfully!", MessageIcon::Information};
// Tests of failed writes use only the text of this one and append a newline and the reason,
// because the prompt is compared whole.
const Shown kWriteFailed{"Error writing configuration to device!", MessageIcon::Error};

// A scanned simulated bridge and an editor opened on it.
class EditorOnBridge : public ::testing::Test {
  protected:
    // The document is built on the transport, so transport_ must stay declared before doc_:
    // members are initialised in the order of declaration. The body's order matters too: the
    // document is filled before its first device is asked for, and the session is attached before
    // it is opened.
    EditorOnBridge() : transport_({MakeBridge("a", {Disk(0)}, 1)}), doc_(transport_) {
        doc_.OnNewDocument();
        device_ = doc_.GetDevice(0);
        EXPECT_EQ(editor_.AttachDevice(*device_), 1);
        editor_.Open();
    }

    // Returns a copy, so a block taken before an apply can be compared with the one the bridge
    // holds afterwards.
    std::array<std::uint8_t, 512> OnBridge() const { return transport_.Bridges()[0].configuration; }
    ConfigBlock BridgeBlock() const {
        ConfigBlock b;
        b.Assign(OnBridge().data(), 512);
        return b;
    }

    sim::SimulatedTransport transport_;
    CQuillonDoc doc_;
    BridgeDevice* device_ = nullptr;
    ConfigEditorSession editor_;
    RecordingPrompt prompt_;
};

TEST_F(EditorOnBridge, OpensWithTheBridgesValues) {
    EXPECT_EQ(editor_.Values.VendorIDText, "000AB0");
    EXPECT_EQ(editor_.Values.ModelIDText, "006220");
    EXPECT_EQ(editor_.Values.ChipIDHiText, "06");
    EXPECT_EQ(editor_.Values.ChipIDLoText, "000123");
    EXPECT_EQ(editor_.Values.StartWaitTime, 5);
}

TEST_F(EditorOnBridge, ApplyWithoutChangesWritesTheSameFieldsWithAFreshChecksum) {
    const auto before = OnBridge();
    ASSERT_EQ(editor_.ApplyChanges(prompt_), 1);
    EXPECT_EQ(prompt_.shown, std::vector<Shown>{kUpdated});
    EXPECT_EQ(OnBridge(), before);  // the sample block's checksum was already right
    EXPECT_TRUE(device_->ConfigValid());
}

// The two kinds of edit take different ways to the bridge: advanced values go through the editor's
// Values, RAID settings straight into its Block. One apply must merge the first into the second
// without losing either.
TEST_F(EditorOnBridge, ApplyAfterAdvancedAndRaidWritesBoth) {
    AdvancedValues a = AdvancedValuesFrom(editor_.Values);
    a.WaitTime = 20;
    TakeAdvancedValues(a, editor_.Values);

    auto raid = ChooseRaidType(kRaidSpan, RaidValuesFromBlock(editor_.Block));
    ASSERT_TRUE(raid);
    raid->Values.DriveCount = 2;
    raid->Values.Slots = {2, 3, kSlotNotApplicable, kSlotNotApplicable};
    ASSERT_TRUE(CheckRaidValues(raid->Values));
    StoreRaidValues(raid->Values, editor_.Block);

    ASSERT_EQ(editor_.ApplyChanges(prompt_), 1);
    const ConfigBlock b = BridgeBlock();
    EXPECT_EQ(b.GetStartWaitTime(), 20);
    EXPECT_EQ(b.GetRaidType(), 0x40);
    EXPECT_EQ(b.GetRaidDriveCount(), 2);
    // The chosen slots 2 and 3 give 2 | (3 << 2) = 0x0E, which is two bits for each drive with the
    // first drive lowest.
    EXPECT_EQ(b.GetDeviceOrder(), 0x0E);
    // StoreRaidValues changed the block after it was read, so the checksum it came with no longer
    // vouches for it; the apply has to compute a new one before writing.
    EXPECT_EQ(b.GetChecksum(), b.ComputeChecksum());
}

TEST_F(EditorOnBridge, ApplyTwiceWritesTwiceWithAMessageEachTime) {
    ASSERT_EQ(editor_.ApplyChanges(prompt_), 1);
    ASSERT_EQ(editor_.ApplyChanges(prompt_), 1);
    EXPECT_EQ(prompt_.shown, (std::vector<Shown>{kUpdated, kUpdated}));
    std::size_t writes = 0;
    // The comparison yields 0 or 1, so the sum counts the commands whose first byte is 0x3B, and
    // one is expected for each apply.
    for (const auto& s : transport_.SentCommands()) writes += s.cdb[0] == 0x3B;
    EXPECT_EQ(writes, 2u);
}

TEST_F(EditorOnBridge, DifferingReadBackFailsAndTheBridgeCannotBeOpenedAgain) {
    // The fault is set only now, after the fixture has attached its editor, so that it strikes the
    // read-back of the apply and not the opening.
    transport_.Modify("a", [](sim::SimulatedBridge& b) { b.faults.readbackDiffersAt = 100; });
    editor_.Values.StartWaitTime = 9;
    EXPECT_EQ(editor_.ApplyChanges(prompt_), 0);
    // The system's words, then the reason the core knows.
    EXPECT_EQ(prompt_.shown,
              (std::vector<Shown>{
                  {kWriteFailed.text + "\nThe configuration read back from the bridge differed at byte 100.",
                   MessageIcon::Error}}));
    EXPECT_FALSE(device_->ConfigValid());
    EXPECT_EQ(editor_.Block.GetStartWaitTime(), 9);  // the editor keeps its copy for a retry
    ConfigEditorSession again;
    // Attaching is refused because the failed apply left the device's configuration marked as not
    // valid.
    EXPECT_EQ(again.AttachDevice(*device_), 0);
}

TEST_F(EditorOnBridge, InvalidValuesAreNotWritten) {
    editor_.Values.ChipIDLoText = "12";
    // The count is taken of all commands, so an equal count afterwards shows that the values were
    // checked before anything at all was sent, reads included.
    const std::size_t sent = transport_.SentCommands().size();
    EXPECT_EQ(editor_.ApplyChanges(prompt_), 0);
    EXPECT_EQ(prompt_.shown,
              (std::vector<Shown>{{"Chip ID Lo must be a 6-digit hexadecimal number", MessageIcon::Error}}));
    EXPECT_EQ(transport_.SentCommands().size(), sent);
}

TEST_F(EditorOnBridge, SourceFlagsSurviveApply) {
    // Only the bits of 0x0103 get through, and none is added: 0xFFFF & 0x0103 = 0x0103, while
    // 0x0100 and 0x0000 are written as they are.
    const struct {
        std::uint16_t stored, written;
    } cases[] = {{0x0103, 0x0103}, {0x0000, 0x0000}, {0xFFFF, 0x0103}, {0x0100, 0x0100}};
    for (const auto& c : cases) {
        // Each row gets a session of its own, and the flags are put into its block before Open, as
        // if they had been read from the bridge.
        ConfigEditorSession e;
        ASSERT_EQ(e.AttachDevice(*device_), 1);
        e.Block.SetSourceFlags(c.stored);
        e.Open();
        ASSERT_EQ(e.ApplyChanges(prompt_), 1);
        EXPECT_EQ(BridgeBlock().GetSourceFlags(), c.written) << std::hex << c.stored;
    }
}

TEST_F(EditorOnBridge, SavedFileLoadsBackIntoAnotherBridgeWithEveryValue) {
    TempFolder folder;
    ProfileFile store;
    const std::string file = folder.File("a.txt");
    ASSERT_TRUE(WriteConfigFile(file, editor_.Values, store, prompt_));

    // Starts from fresh values rather than a copy of the editor's, so that a value missing from
    // the file shows up as a difference in the comparison.
    WorkingValues loaded;
    ASSERT_TRUE(ReadConfigFile(file, loaded, store).ok);
    RefreshControls(loaded);
    EXPECT_EQ(loaded, editor_.Values);
}

TEST_F(EditorOnBridge, FailedLoadThenApplyWritesTheValuesHeldBefore) {
    TempFolder folder;
    ProfileFile store;
    const std::string file = folder.File("bad.txt");
    // The vendor text stands before the StartWaitTime of 99, so a reader that stored values as it
    // went would leave Other behind when it failed.
    TempFolder::Write(file, "[Vendor Name]\nVendorText=Other\n[Hardware Control]\nStartWaitTime=99\n");
    const WorkingValues before = editor_.Values;
    // The file is read straight into the editor's own values: a failed read must leave them
    // untouched, since the next apply writes whatever they hold.
    EXPECT_FALSE(ReadConfigFile(file, editor_.Values, store).ok);
    ASSERT_EQ(editor_.ApplyChanges(prompt_), 1);
    const ConfigBlock b = BridgeBlock();
    EXPECT_EQ(b.GetVendorText(), before.VendorText);
    EXPECT_EQ(b.GetStartWaitTime(), before.StartWaitTime);
}

TEST(ApplyChanges, StoresChecksumsWritesAndReports) {
    sim::SimulatedTransport transport({MakeBridge("a", {Disk(0)}, 1)});
    CQuillonDoc doc(transport);
    doc.OnNewDocument();
    BridgeDevice& device = *doc.GetDevice(0);
    ConfigBlock block;
    ASSERT_EQ(device.GetConfiguration(block), 1);
    WorkingValues v;
    LoadFromBlock(block, v);
    // Ten characters are given and eight are kept: 01234567 is what the block holds below.
    v.VendorText = "0123456789";
    v.ModelID = 0xFEDCBA;
    RecordingPrompt prompt;
    ASSERT_EQ(ApplyChanges(v, block, device, prompt), 1);
    EXPECT_EQ(prompt.shown, std::vector<Shown>{kUpdated});
    const auto bytes = transport.Bridges()[0].configuration;
    // The caller's block is updated in place, so after a successful apply it matches the bridge
    // byte for byte, checksum included.
    EXPECT_EQ(std::memcmp(bytes.data(), block.Data(), 512), 0);
    EXPECT_EQ(block.GetVendorText(), "01234567");
    EXPECT_EQ(block.GetModelID(), 0xFEDCBAu);
    EXPECT_EQ(bytes[511], block.ComputeChecksum());

    transport.Modify("a",
                     [](sim::SimulatedBridge& b) { b.faults.fail.insert(sim::SimCommand::ConfigWrite); });
    // The prompt keeps adding to its list; without clearing it, the success message from the first
    // apply would still stand before the failure.
    prompt.shown.clear();
    EXPECT_EQ(ApplyChanges(v, block, device, prompt), 0);
    EXPECT_EQ(prompt.shown,
              (std::vector<Shown>{
                  {kWriteFailed.text + "\nThe operating system reported: I/O error.", MessageIcon::Error}}));
}

}  // namespace
}  // namespace quillon
