// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "config/ConfigBlock.h"
#include "device/BridgeDevice.h"
#include "history/BlockHistory.h"
#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// Control ids of the History window's template.
namespace history_id {
inline constexpr int kTemplate = 150;
inline constexpr int kHeading = 1301;
inline constexpr int kRecordList = 1302;
inline constexpr int kChanges = 1303;
inline constexpr int kRestore = 1304;
}  // namespace history_id

inline constexpr char kHistoryCaption[] = "History";
inline constexpr char kHistoryRestoreButton[] = "&Restore...";
inline constexpr char kHistoryBlockUnknown[] =
    "The bridge's block was not known when this record was made: nothing can be restored from it.";
inline constexpr char kHistoryNothingChanged[] = "Nothing in the configuration.";
inline constexpr char kHistoryAlreadyHeld[] = "The bridge already holds this block; nothing was written.";
inline constexpr char kHistoryRestoreQuestion[] = "Write this block to the bridge?";

// A record as the list shows it: "2026-12-16T03:57:20Z  configuration (firmware 1.05)".
std::string HistoryEntryText(const history::HistoryRecord& record);

// Two made-up records of `device` (a wait time and a vendor text changed), for pictures of the
// window; nothing is read or written.
std::vector<history::HistoryRecord> HistoryPictureRecords(const BridgeDevice& device);

// The history of one bridge: its records newest first, what each write changed (BlockChangeLines,
// config/BlockChanges.h: the list quillon-cli prints), and a restore of the selected record
// through the one checked configuration write (lock, identity, the block read afresh and compared,
// the record of the block it replaces, read-back). The change list is shown before the question,
// whose default is Cancel.
class CHistoryDialog : public Dialog {
  public:
    // `records` newest first, as BlockHistory::List gives them; `device` holds a trusted block.
    CHistoryDialog(BridgeDevice& device, std::vector<history::HistoryRecord> records,
                   Window* parent = nullptr);

    // What the write that replaced record `index` changed: the next newer record's block, or for
    // the newest the bridge's block now, against the record's.
    std::string ChangesText(int index) const;
    // The restore wrote the bridge.
    bool Restored() const { return restored_; }

  protected:
    void OnInitDialog() override;
    void OnSelectRecord();
    void OnRestore();

  private:
    BridgeDevice& device_;
    std::vector<history::HistoryRecord> records_;
    bool restored_ = false;
};

}  // namespace quillon::ui
