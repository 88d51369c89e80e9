// SPDX-License-Identifier: MIT
#include "ui/dialogs/CHistoryDialog.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/TextFormat.h"
#include "config/ApplyChanges.h"
#include "config/BlockChanges.h"
#include "config/BlockFields.h"
#include "ui/dialogs/UiThreadWrite.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

namespace hid = history_id;

ConfigBlock BlockOf(const history::HistoryRecord& record) {
    ConfigBlock block;
    block.Assign(record.block.data(), static_cast<std::uint32_t>(record.block.size()));
    return block;
}

// Uses the configuration held in the device object and does not read the bridge again, so the
// result is as old as the last reading.
ConfigBlock BlockOf(const BridgeDevice& device) {
    ConfigBlock block;
    block.Assign(device.Configuration, static_cast<std::uint32_t>(BridgeDevice::kConfigurationCapacity));
    return block;
}

// Puts a line break between lines but none at the end: "a" and "b" give two lines without an empty
// third.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Built anew for each dialog, as its heading and entries depend on the records. Entry i shows
// records[i], which lets the list's selection serve as an index into them. NoPrefix keeps an
// ampersand in the shown data from being taken as a shortcut mark.
DialogTemplate HistoryTemplate(const std::vector<history::HistoryRecord>& records, const std::string& id) {
    using K = ControlKind;
    std::vector<std::string> entries;
    for (const auto& r : records) entries.push_back(HistoryEntryText(r));
    // clang-format off
    return DialogTemplate{
        .id = hid::kTemplate,
        .caption = kHistoryCaption,
        .cx = 260,
        .cy = 172,
        .controls = {
            {.id = hid::kHeading, .kind = K::Label, .text = "Writes to bridge " + id + ", newest first:", .rect = {7, 7, 246, 8}, .style = style::NoPrefix},
            {.id = hid::kRecordList, .kind = K::DropDownList, .items = entries, .rect = {7, 18, 246, 100}, .style = style::VScroll},
            {.kind = K::Label, .text = "What the write changed:", .rect = {7, 38, 246, 8}},
            {.id = hid::kChanges, .kind = K::Label, .rect = {7, 49, 246, 96}, .style = style::NoPrefix},
            {.id = hid::kRestore, .kind = K::PushButton, .text = kHistoryRestoreButton, .rect = {145, 151, 50, 14}},
            {.id = Dialog::IdCancel, .kind = K::DefPushButton, .text = "Close", .rect = {203, 151, 50, 14}},
        },
    };
    // clang-format on
}

}  // namespace

std::string HistoryEntryText(const history::HistoryRecord& r) {
    return r.time + "  " + r.operation + " (firmware " + r.firmware + ")";
}

// Makes two sample records from the device's configuration without reading a stored history. One
// block is altered step by step, so the second record also contains the change made for the first.
std::vector<history::HistoryRecord> HistoryPictureRecords(const BridgeDevice& device) {
    std::vector<history::HistoryRecord> records(2);
    const char* times[] = {"2026-12-16T03:57:20.123456789Z", "2026-12-15T18:02:11.000000000Z"};
    ConfigBlock block = BlockOf(device);
    for (std::size_t i = 0; i < records.size(); ++i) {
        history::HistoryRecord& record = records[i];
        // The records stand newest first, so the numbers run down: the first gets 2 and the second
        // gets 1.
        record.entry = std::to_string(records.size() - i);
        record.sequence = records.size() - i;
        record.time = times[i];
        record.operation = "configuration";
        record.uniqueId = history::UniqueIdText(device);
        record.firmware = "1.05";
        // With a wait time of 5 on the bridge, the newest record holds 9, and its change reads
        // from 9 to 5 seconds. The older record keeps the 9, so beside the checksum it differs
        // from the newer one in the vendor text alone.
        if (i == 0) block.SetNumber(FieldId::StartWaitTime, block.Number(FieldId::StartWaitTime) + 4);
        if (i == 1) block.SetText(FieldId::VendorText, "OLDNAME");
        // Has to follow the edits, so that each copied block carries a checksum that fits its
        // contents.
        block.UpdateChecksum();
        std::copy(block.Data(), block.Data() + record.block.size(), record.block.begin());
    }
    return records;
}

// The base class is initialized before the members, so the template reads the records while the
// parameter still holds them; only then are they moved into records_.
CHistoryDialog::CHistoryDialog(BridgeDevice& device, std::vector<history::HistoryRecord> records,
                               Window* parent)
    : Dialog(HistoryTemplate(records, history::UniqueIdText(device)), parent),
      device_(device),
      records_(std::move(records)) {
    MapSelChange(hid::kRecordList, [this] { OnSelectRecord(); });
    MapCommand(hid::kRestore, [this] { OnRestore(); });
}

// Each record holds the block from before its write, so the block after it comes from the next
// newer record: for index 2 that is the block of record 1. No selection gives an empty text.
std::string CHistoryDialog::ChangesText(int index) const {
    if (index < 0 || index >= static_cast<int>(records_.size())) return {};
    const history::HistoryRecord& r = records_[index];
    if (!r.blockKnown) return kHistoryBlockUnknown;
    // The newer record holds the block this write left; the newest write left what the bridge holds.
    if (index > 0 && !records_[index - 1].blockKnown) return {};
    const ConfigBlock after = index == 0 ? BlockOf(device_) : BlockOf(records_[index - 1]);
    const std::vector<std::string> lines = BlockChangeLines(BlockOf(r), after);
    return lines.empty() ? std::string(kHistoryNothingChanged) : Lines(lines);
}

void CHistoryDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // An empty history selects nothing, and the handler called next copes with the negative index.
    SetSelection(hid::kRecordList, records_.empty() ? -1 : 0);
    // Called directly, so that the change text and the Restore button are right before the user
    // has picked an entry.
    OnSelectRecord();
    Focus(hid::kRecordList);
}

void CHistoryDialog::OnSelectRecord() {
    const int index = Selection(hid::kRecordList);
    SetText(hid::kChanges, ChangesText(index));
    // The index is tested first, as the record may only be looked up when an entry is selected.
    Enable(hid::kRestore, index >= 0 && records_[index].blockKnown);
}

void CHistoryDialog::OnRestore() {
    const int index = Selection(hid::kRecordList);
    if (index < 0) return;
    const history::HistoryRecord& r = records_[index];
    if (const std::string why = history::RestoreRefusal(r, device_); !why.empty()) {
        // A sentence of its own in the message box.
        Prompt().Message(Capitalized(why) + "; nothing was written.", MessageIcon::Error);
        return;
    }
    // The change list stands on the block the bridge held when it was last read; the write reads
    // it afresh and refuses when another program changed it since.
    const std::array<std::uint8_t, BridgeDevice::kConfigurationCapacity> basis = [this] {
        std::array<std::uint8_t, BridgeDevice::kConfigurationCapacity> b{};
        std::copy(std::begin(device_.Configuration), std::end(device_.Configuration), b.begin());
        return b;
    }();
    const ConfigBlock next = BlockOf(r);
    const std::vector<std::string> lines = BlockChangeLines(BlockOf(device_), next);
    if (lines.empty()) {
        Prompt().Message(kHistoryAlreadyHeld, MessageIcon::Information);
        return;
    }
    std::string question = "Restoring " + history::RestoredBlockText(r) + " changes:\n";
    for (const std::string& line : lines) question += "  " + line + "\n";
    question += std::string("\n") + kHistoryRestoreQuestion;
    if (!Prompt().Confirm(question)) return;
    UiThreadWrite hooks;
    const WriteStatus status =
        WriteConfigurationChange(device_, next, basis.data(), "restore", Prompt(), hooks);
    if (status != WriteStatus::Written) return;
    restored_ = true;
    EndDialog(IdOk);
}

}  // namespace quillon::ui
