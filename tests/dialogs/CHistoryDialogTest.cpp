// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QComboBox>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TextFormat.h"
#include "history/BlockHistory.h"
#include "tests/dialogs/EditorOnSimBridge.h"
#include "tests/support/TempFolder.h"
#include "ui/dialogs/CHistoryDialog.h"

namespace quillon::ui::testing {
namespace {

namespace hid = history_id;

// A bridge with two configuration writes in its history: the wait time from the sample's value to
// 9 seconds, then the vendor text to "NEWVEND".
class HistoryDialogTest : public EditorOnSimBridge {
  protected:
    // The recorder goes in after the bridge is set up and before the two writes, so the history
    // holds just these two. original_ has to be read before the first write, because the restore
    // test compares the bridge with it.
    void SetUp() override {
        StartWith();
        InstallWriteRecorder(&history_);
        original_ = Current();
        Write([](ConfigBlock& b) { b.SetNumber(FieldId::StartWaitTime, 9); });
        Write([](ConfigBlock& b) { b.SetText(FieldId::VendorText, "NEWVEND"); });
        prompt_.Clear();
    }
    // history_ is a member and dies after TearDown, so the recorder is taken out here while the
    // object it points to still exists.
    void TearDown() override { InstallWriteRecorder(nullptr); }

    // Reads the document's copy of the configuration, whereas OnBridge() reads the simulator's.
    // The two differ once something writes the bridge behind the document's back, as the last test
    // does.
    ConfigBlock Current() const {
        ConfigBlock b;
        b.Assign(Bridge().Configuration, 512);
        return b;
    }
    // Each write starts from the block held now, so the second keeps the 9 seconds of the first.
    // The checksum is renewed after the change, since it covers the changed bytes.
    void Write(const std::function<void(ConfigBlock&)>& change) {
        ConfigBlock b = Current();
        change(b);
        b.UpdateChecksum();
        ASSERT_EQ(Bridge().WriteConfiguration(b), 1);
    }
    std::vector<history::HistoryRecord> Records() const {
        return history_.List(history::UniqueIdText(Bridge()));
    }
    // Create() without DoModal() lets a test drive the controls directly. The records are passed
    // in, so a test can alter its own copy while the stored history stays as it was.
    std::unique_ptr<CHistoryDialog> OpenOn(std::vector<history::HistoryRecord> records) {
        auto dlg = std::make_unique<CHistoryDialog>(Bridge(), std::move(records));
        dlg->Create();
        return dlg;
    }
    // Compares all 512 bytes, checksum included, with what the simulator holds, so a stale
    // document copy cannot make it pass.
    bool OnBridgeIs(const ConfigBlock& expected) const {
        return std::equal(expected.Data(), expected.Data() + 512, OnBridge().Data());
    }

    // Must stay above history_, whose initialiser uses its path. Members are destroyed in reverse,
    // so the folder also outlives the history.
    test::TempFolder folder_;
    history::BlockHistory history_{folder_.Path() / "h"};
    ConfigBlock original_;
};

TEST_F(HistoryDialogTest, ListsTheRecordsNewestFirstWithWhatEachWriteChanged) {
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    auto dlg = OpenOn(records);
    EXPECT_EQ(dlg->ComboBox(hid::kRecordList)->count(), 2);
    // The first entry is already selected after Create(), which is why its changes can be checked
    // below before any Choose().
    EXPECT_EQ(dlg->Selection(hid::kRecordList), 0);
    EXPECT_EQ(dlg->ComboBox(hid::kRecordList)->itemText(0).toStdString(), HistoryEntryText(records[0]));
    EXPECT_NE(HistoryEntryText(records[0]).find("configuration"), std::string::npos);
    // The newest write changed the vendor text only; the one before it the wait time only. The
    // lines are the change list quillon-cli prints, a line each.
    const auto checksum = [](const ConfigBlock& from, const ConfigBlock& to) {
        // Starts with a newline because it is appended to the line naming the changed field.
        return "\nChecksum: " + Hex(from.GetChecksum(), 2) + " -> " + Hex(to.GetChecksum(), 2);
    };
    // A record holds the block its write replaced. records[0] therefore holds the state between
    // the two writes: 9 seconds, but still the old vendor text.
    ConfigBlock between;
    between.Assign(records[0].block.data(), 512);
    EXPECT_EQ(dlg->Text(hid::kChanges),
              "Vendor text: \"Tevano\" -> \"NEWVEND\"" + checksum(between, Current()));
    ASSERT_TRUE(dlg->Choose(hid::kRecordList, 1));
    EXPECT_EQ(dlg->Text(hid::kChanges),
              "Startup wait time: " + std::to_string(original_.Number(FieldId::StartWaitTime)) +
                  " seconds -> 9 seconds" + checksum(original_, between));
    EXPECT_TRUE(dlg->IsEnabled(hid::kRestore));
}

TEST_F(HistoryDialogTest, RestoreShowsTheChangesBeforeTheQuestionAndWritesTheRecordedBlock) {
    auto dlg = OpenOn(Records());
    ASSERT_TRUE(dlg->Choose(hid::kRecordList, 1));  // the block before both writes
    // The answer is set before the click because the question is asked while Click() runs.
    prompt_.AnswerConfirm(true);
    ASSERT_TRUE(dlg->Click(hid::kRestore));
    ASSERT_FALSE(prompt_.Said().empty());
    const auto& question = prompt_.Said().front();
    ASSERT_TRUE(question.question);
    // Both changes are listed, and the question is the last line.
    EXPECT_NE(question.text.find("Startup wait time: 9 seconds -> "), std::string::npos) << question.text;
    EXPECT_NE(question.text.find("Vendor text: \"NEWVEND\" -> \"Tevano\""), std::string::npos);
    // Takes the text after the last newline, so a question placed above the change list would fail
    // here.
    EXPECT_EQ(question.text.substr(question.text.rfind('\n') + 1), kHistoryRestoreQuestion);
    EXPECT_TRUE(OnBridgeIs(original_));
    EXPECT_TRUE(dlg->Restored());
    EXPECT_TRUE(dlg->IsEnded());
    // The restore keeps the block it replaced, as every write does.
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].operation, "restore");
}

// The second case has a yes ready, so an unwanted question would lead to a write and be noticed.
TEST_F(HistoryDialogTest, NoAnswerOrNoChangeWritesNothing) {
    const struct {
        const char* name;
        int entry;
        bool answer;
        bool asked;
    } cases[] = {
        {"Cancel at the question", 1, false, true},
        {"a record of what the bridge holds", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<history::HistoryRecord> records = Records();
        // A record of exactly what the bridge holds now.
        if (!c.asked)
            std::copy(Bridge().Configuration, Bridge().Configuration + 512, records[0].block.begin());
        auto dlg = OpenOn(records);
        ASSERT_TRUE(dlg->Choose(hid::kRecordList, c.entry));
        // SetUp has already sent writes, so the count is compared with this starting value, not
        // with zero.
        const int writes = Writes();
        prompt_.Clear();
        prompt_.AnswerConfirm(c.answer);
        ASSERT_TRUE(dlg->Click(hid::kRestore));
        EXPECT_EQ(Writes(), writes);
        ASSERT_EQ(prompt_.Said().size(), 1u);
        EXPECT_EQ(prompt_.Said()[0].question, c.asked);
        if (!c.asked) {
            EXPECT_EQ(prompt_.LastText(), kHistoryAlreadyHeld);
        }
        EXPECT_FALSE(dlg->Restored());
    }
}

// Each case spoils one thing in the older record and leaves the rest valid, so the refusal can be
// traced to it. The single message must be an error, not a question.
TEST_F(HistoryDialogTest, ARecordThatCannotBeWrittenIsRefusedBeforeTheQuestion) {
    const struct {
        const char* name;
        std::function<void(history::HistoryRecord&)> spoil;
        const char* said;
    } cases[] = {
        {"another bridge's record", [](history::HistoryRecord& r) { r.uniqueId = "0000000000000001"; },
         "The record is of bridge 0000000000000001, not of "},
        {"a block that fails its checksum", [](history::HistoryRecord& r) { r.block[100] ^= 0xFF; },
         "; nothing was written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<history::HistoryRecord> records = Records();
        c.spoil(records[1]);
        auto dlg = OpenOn(records);
        ASSERT_TRUE(dlg->Choose(hid::kRecordList, 1));
        const int writes = Writes();
        prompt_.Clear();
        ASSERT_TRUE(dlg->Click(hid::kRestore));
        EXPECT_EQ(Writes(), writes);
        ASSERT_EQ(prompt_.Said().size(), 1u);
        EXPECT_FALSE(prompt_.Said()[0].question);
        // Only part of the message is matched, because the rest depends on the bridge or on the
        // reason.
        EXPECT_NE(prompt_.LastText().find(c.said), std::string::npos) << prompt_.LastText();
        EXPECT_EQ(prompt_.LastIcon(), MessageIcon::Error);
    }
}

TEST_F(HistoryDialogTest, ARecordWithoutABlockCannotBeRestored) {
    std::vector<history::HistoryRecord> records = Records();
    records[1].blockKnown = false;
    auto dlg = OpenOn(records);
    ASSERT_TRUE(dlg->Choose(hid::kRecordList, 1));
    EXPECT_FALSE(dlg->IsEnabled(hid::kRestore));
    EXPECT_EQ(dlg->Text(hid::kChanges), kHistoryBlockUnknown);
    // Going back to a record with a known block must enable the button again: its state follows
    // the selection.
    ASSERT_TRUE(dlg->Choose(hid::kRecordList, 0));
    EXPECT_TRUE(dlg->IsEnabled(hid::kRestore));
}

TEST_F(HistoryDialogTest, ABridgeChangedByAnotherProgramMeanwhileIsNotWritten) {
    auto dlg = OpenOn(Records());
    ASSERT_TRUE(dlg->Choose(hid::kRecordList, 1));
    // Another program writes the bridge while the window is up.
    transport_->Modify("a", [](sim::SimulatedBridge& b) {
        // The change goes straight into the simulator, so the document still holds the older
        // block. With the checksum renewed the block is valid, and only its difference from the
        // document's copy can stop the restore.
        b.configuration[55] = 20;
        test::RenewChecksum(b.configuration);
    });
    // Taken after the foreign change and before the click, so the comparison below shows that the
    // other program's block survived.
    const ConfigBlock theirs = OnBridge();
    prompt_.AnswerConfirm(true);
    ASSERT_TRUE(dlg->Click(hid::kRestore));
    EXPECT_TRUE(OnBridgeIs(theirs));
    EXPECT_FALSE(dlg->Restored());
}

}  // namespace
}  // namespace quillon::ui::testing
