#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device/WriteRecorder.h"

namespace quillon::history {

// One configuration block as it was before a write replaced it.
struct HistoryRecord {
    std::string entry;      // its name in the bridge's history, as `history` lists it
    std::string time;       // UTC, ISO 8601: 2026-12-16T03:57:20.123456789Z
    std::string operation;  // configuration, firmware, restore
    std::string uniqueId;   // 16 hex digits
    std::string chip;
    std::string path;
    std::string firmware;  // the bridge's firmware version then, "1.05"
    std::array<std::uint8_t, 512> block{};
};

// The number of records kept per bridge; the oldest go first.
inline constexpr std::size_t kMaxRecordsPerBridge = 100;

std::string FormatHistoryRecord(const HistoryRecord& record);
// Nothing (and `error` set) for a text that is not a whole record.
std::optional<HistoryRecord> ParseHistoryRecord(const std::string& text, std::string* error);

// A history folder: one folder per bridge (its unique id), one file per record, each written
// whole (mode 0600) before the write it belongs to. Records survive the program; nothing else
// reads them.
class BlockHistory final : public WriteRecorder {
  public:
    explicit BlockHistory(std::filesystem::path folder);

    // $XDG_STATE_HOME/quillon/history, or ~/.local/state/quillon/history (on Windows
    // %LOCALAPPDATA%\quillon\history); empty when none of them is set.
    static std::filesystem::path DefaultFolder();

    bool Record(const BridgeDevice& device, std::string_view operation, std::string* error) override;

    // The bridge's records, newest first. Records that cannot be read are left out.
    std::vector<HistoryRecord> List(const std::string& uniqueId) const;
    // One record by its entry name; nothing when the bridge has none of that name.
    std::optional<HistoryRecord> Find(const std::string& uniqueId, const std::string& entry) const;

    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

// The unique id as the CLI shows it: 16 upper-case hex digits in the bridge's byte order.
std::string UniqueIdText(const BridgeDevice& device);

}  // namespace quillon::history
