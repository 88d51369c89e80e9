// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/FileLock.h"
#include "common/Result.h"
#include "device/WriteRecorder.h"
#include "history/HistoryLocation.h"

namespace quillon::history {

// One configuration block as it was before a write replaced it.
struct HistoryRecord {
    std::string entry;           // its name in the bridge's history, as `history` lists it
    std::uint64_t sequence = 0;  // its place in the bridge's history: higher is newer; 0 for old records
    std::string time;            // UTC, ISO 8601: 2026-12-16T03:57:20.123456789Z
    std::string operation;       // configuration, firmware, restore
    std::string uniqueId;        // 16 hex digits
    std::string chip;
    std::string path;
    std::string firmware;  // the bridge's firmware version then, "1.05"
    // False when the bridge's block was not trusted when the record was made (its read failed):
    // the record then holds no block, and nothing can be restored from it.
    bool blockKnown = true;
    std::array<std::uint8_t, 512> block{};
};

// The number of records kept per bridge; the oldest go first, never the one just written.
inline constexpr std::size_t kMaxRecordsPerBridge = 100;

std::string FormatHistoryRecord(const HistoryRecord& record);
// A failure saying why for a text that is not a whole record: a line that is no entry of the
// format, an entry or block row given twice, a block row missing.
Result<HistoryRecord> ParseHistoryRecord(const std::string& text);

// What a restore puts back, as both front ends name it: "the block recorded 2026-12-16T03:57:20Z
// before configuration (firmware 1.05)".
std::string RestoredBlockText(const HistoryRecord& record);

// Why the record cannot be written to this bridge, or "" when it can: it is another bridge's (its
// unique id), it holds no block, its block does not match its own checksum, or it is of another
// chip. Both front ends refuse a restore with it.
std::string RestoreRefusal(const HistoryRecord& record, const BridgeDevice& device);

// A history folder: one folder per bridge (its unique id), one file per record (mode 0600), each
// written whole before the write it belongs to. Records are ordered by a sequence number, the
// highest in the bridge's folder plus one, taken under the folder's lock: the clock may go back.
class BlockHistory final : public WriteRecorder {
  public:
    explicit BlockHistory(HistoryLocation location);
    // FOLDER itself as the history (tests): its parent is the anchor.
    explicit BlockHistory(const std::filesystem::path& folder);

    // How a record waits for another program recording for the same bridge (the folder's lock).
    void SetLockWait(LockWait wait) { wait_ = std::move(wait); }

    Status Record(const BridgeDevice& device, std::string_view operation) override;

    // The bridge's records, newest first. Records that cannot be read are left out.
    std::vector<HistoryRecord> List(const std::string& uniqueId) const;
    // The bridge's entry names, newest first (also those whose record cannot be read).
    std::vector<std::string> Entries(const std::string& uniqueId) const;
    // Whether the bridge's folder can be listed; a failure names the folder and why (a link,
    // another user's folder, no permission). A missing folder is no failure: it holds no records.
    Status CanList(const std::string& uniqueId) const;
    // One record by its entry name; a failure saying why when it is missing or cannot be read.
    Result<HistoryRecord> Load(const std::string& uniqueId, const std::string& entry) const;

    // Why no history can be kept here ("" when it can); writes are refused with it.
    const std::string& Refusal() const { return location_.refusal; }
    const std::vector<std::string>& Notes() const { return location_.notes; }
    std::filesystem::path Folder() const { return location_.Folder(); }

  private:
    HistoryLocation location_;
    LockWait wait_;
};

// The unique id as the CLI shows it: 16 upper-case hex digits in the bridge's byte order.
std::string UniqueIdText(const BridgeDevice& device);

}  // namespace quillon::history
