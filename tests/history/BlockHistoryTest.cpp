#include <gtest/gtest.h>

#include "config/ApplyChanges.h"
#include "device/CQuillonDoc.h"
#include "device/WriteRecorder.h"
#include "history/BlockHistory.h"
#include "sim/SimulatedTransport.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/SimBridges.h"
#include "tests/support/TempFolder.h"

namespace quillon::history {
namespace {

namespace fs = std::filesystem;
using test::Disk;
using test::MakeBridge;

// One scanned bridge and a history folder; the history is the installed recorder.
class History : public ::testing::Test {
  protected:
    History()
        : transport_({MakeBridge("a", {Disk(0)}, 1)}), doc_(transport_), history_(folder_.Path() / "h") {
        doc_.OnNewDocument();
        device_ = doc_.GetDevice(0);
        InstallWriteRecorder(&history_);
    }
    ~History() override { InstallWriteRecorder(nullptr); }

    ConfigBlock Block() const {
        ConfigBlock b;
        b.Assign(device_->Configuration, 512);
        return b;
    }

    test::TempFolder folder_;
    sim::SimulatedTransport transport_;
    CQuillonDoc doc_;
    BlockHistory history_;
    BridgeDevice* device_ = nullptr;
};

// The desktop program's "Apply Changes" goes through the same core write, so it records too.
TEST_F(History, ApplyChangesRecordsTheBlockItReplaces) {
    const ConfigBlock before = Block();
    WorkingValues values;
    LoadFromBlock(before, values);
    values.StartWaitTime = 30;
    ConfigBlock block = before;
    test::RecordingPrompt prompt;
    ASSERT_EQ(ApplyChanges(values, block, *device_, prompt), 1);
    const auto records = history_.List(UniqueIdText(*device_));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].operation, "configuration");
    EXPECT_EQ(records[0].path, Disk(0));
    EXPECT_EQ(records[0].firmware, "1.05");
    EXPECT_EQ(records[0].uniqueId, "000AB00000000001");
    for (std::size_t i = 0; i < 512; ++i) EXPECT_EQ(records[0].block[i], before.Data()[i]) << i;
    std::string error;
    const auto parsed = ParseHistoryRecord(FormatHistoryRecord(records[0]), &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->block, records[0].block);
}

TEST_F(History, NothingIsWrittenWhenTheBlockCannotBeKept) {
    test::TempFolder::Write(folder_.File("file"), "");
    BlockHistory blocked(folder_.Path() / "file");  // a file where the folder would be
    InstallWriteRecorder(&blocked);
    WorkingValues values;
    LoadFromBlock(Block(), values);
    values.StartWaitTime = 30;
    ConfigBlock block = Block();
    test::RecordingPrompt prompt;
    EXPECT_EQ(ApplyChanges(values, block, *device_, prompt), 0);
    EXPECT_EQ(transport_.Bridges()[0].configuration[ConfigBlock::kStartWaitTime], 5);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text.rfind("The configuration was not written: cannot keep", 0), 0u)
        << prompt.shown[0].text;
}

TEST_F(History, KeepsTheNewestRecordsUpToTheCap) {
    for (std::size_t i = 0; i < kMaxRecordsPerBridge + 3; ++i) {
        device_->Configuration[0] = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(history_.Record(*device_, "configuration", nullptr));
    }
    const auto records = history_.List(UniqueIdText(*device_));
    ASSERT_EQ(records.size(), kMaxRecordsPerBridge);
    EXPECT_EQ(records.front().block[0], kMaxRecordsPerBridge + 2);  // newest first
    EXPECT_EQ(records.back().block[0], 3);
    EXPECT_TRUE(history_.List("000AB00000000002").empty());
}

}  // namespace
}  // namespace quillon::history
