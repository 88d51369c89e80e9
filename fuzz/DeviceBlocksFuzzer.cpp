// SPDX-License-Identifier: MIT
// Identification and configuration blocks as a device could return them. The input is the
// 36 INQUIRY bytes, the 64-byte identification block and the 512-byte configuration block, in
// that order (missing bytes are zero); a device answers with them at two paths. Discovery,
// every getter of the block, the editor's values, `show --json` and an "Apply Changes" of the
// unchanged values must cope with anything, and the apply must touch no byte outside its fields.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/ShowCommand.h"
#include "common/TextFormat.h"
#include "config/ApplyChanges.h"
#include "config/ConfigBlock.h"
#include "config/ConfigEditorSession.h"
#include "config/TransferModes.h"
#include "config/WorkingValues.h"
#include "device/CQuillonDoc.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace quillon;
using quillon::fuzz::Require;

// Views, so that a scan's 48 opens compare lengths before bytes.
constexpr std::string_view kFirstPath = "\\\\.\\PhysicalDrive3";
constexpr std::string_view kSecondPath = "\\\\.\\CdRom0";

// Answers INQUIRY, READ BUFFER 00h/FFh and WRITE BUFFER FFh with the fuzzer's bytes.
class BlockDevice final : public ScsiTransport {
  public:
    std::array<std::uint8_t, 36> inquiry{};
    std::array<std::uint8_t, 64> info{};
    std::array<std::uint8_t, 512> config{};
    int open = 0;

    ScsiHandle Open(const std::string& path, OpenFailure* why) override {
        const bool there = path == kFirstPath || path == kSecondPath;
        if (why) *why = there ? OpenFailure::None : OpenFailure::NotFound;
        if (!there) return kInvalidScsiHandle;
        ++open;
        return 1;
    }
    int Execute(ScsiHandle, ScsiRequest& r) override {
        const auto give = [&r](const std::uint8_t* from, std::size_t n) {
            std::memcpy(r.buffer, from, std::min<std::size_t>(n, r.transferLength));
        };
        if (r.cdb[0] == 0x12) give(inquiry.data(), inquiry.size());
        if (r.cdb[0] == 0x3C)
            give(r.cdb[4] == 0xFF ? config.data() : info.data(), r.cdb[4] == 0xFF ? 512 : 64);
        if (r.cdb[0] == 0x3B && r.cdb[4] == 0xFF)
            std::memcpy(config.data(), r.buffer, std::min<std::size_t>(r.transferLength, 512));
        // A device that completes every command with GOOD status.
        r.diagnostics = {};
        r.diagnostics.statusValid = true;
        return 1;
    }
    void Close(ScsiHandle) override { --open; }
};

// Bytes "Apply Changes" stores into: the identifiers, the source flags, the texts, the wait
// time, the payloads, the mode masks and the checksum. Every other byte must travel unchanged.
bool StoredByApply(std::size_t i) {
    return (i >= 6 && i <= 9) || (i >= 11 && i <= 15) || (i >= 21 && i <= 31) || i == 55 || i == 58 ||
           i == 59 || (i >= 64 && i <= 95) || (i >= 128 && i <= 135) || i == 511;
}

void ReadEveryField(const ConfigBlock& b) {
    // Every getter on whatever the device sent; the sanitizers watch the reads.
    std::size_t sink = b.GetProductID() + b.GetVendorID() + b.GetChipIDHi() + b.GetChipIDLo() +
                       b.GetModelID() + b.GetSourceFlags() + b.GetStartWaitTime() + b.GetMasterModes() +
                       b.GetSlaveModes() + b.GetRaidType() + b.GetStripeSize() + b.GetRaidDriveCount() +
                       b.GetDeviceOrder() + b.GetReadMaxPayload() + b.GetWriteMaxPayload() + b.GetChecksum() +
                       b.ComputeChecksum();
    Require(b.GetVendorText().size() <= ConfigBlock::kVendorTextWidth, "vendor text wider than its field");
    Require(b.GetMasterModelText().size() <= ConfigBlock::kModelTextWidth, "model text wider than its field");
    Require(b.GetSlaveModelText().size() <= ConfigBlock::kModelTextWidth, "model text wider than its field");
    Require(b.GetVendorID() <= 0xFFFFFF && b.GetChipIDLo() <= 0xFFFFFF && b.GetModelID() <= 0xFFFFFF,
            "an identifier wider than 24 bits");
    (void)DecodeTransferModes(b.GetMasterModes());
    (void)sink;
}

// `"name": "value"` in show --json's text (an object member whose value is a string).
bool HasMember(const std::string& json, std::string_view name, std::string_view value) {
    std::string member;
    member.reserve(name.size() + value.size() + 6);
    member.append(1, '"').append(name).append("\": \"").append(value).append(1, '"');
    return json.find(member) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One document for the whole run, as the program keeps one: a new one per input would spend
    // most of the time on its 256 KiB firmware buffer. OnNewDocument forgets the last scan.
    static BlockDevice dev;
    static CQuillonDoc doc(dev);
    dev = BlockDevice();
    std::size_t at = 0;
    const auto take = [&](std::uint8_t* to, std::size_t width) {
        const std::size_t n = at < size ? std::min(width, size - at) : 0;
        if (n) std::memcpy(to, data + at, n);
        at += width;
    };
    take(dev.inquiry.data(), dev.inquiry.size());
    take(dev.info.data(), dev.info.size());
    take(dev.config.data(), dev.config.size());

    doc.SetScanMode(ScanMode::Sequential);
    doc.OnNewDocument();
    Require(dev.open == 0, "a handle was left open");
    const std::uint8_t chip = dev.info[0];
    const bool supported = chip == 0x02 || chip == 0x03 || chip == 0x06;
    Require(doc.DeviceCount() == (supported ? 1 : 0), "the bridge was not listed exactly once");
    if (!supported) return 0;

    BridgeDevice& device = *doc.GetDevice(0);
    Require(device.Path == kFirstPath, "listed under the later path");
    Require(device.DescriptionText().size() <= 28, "a description longer than 28 characters");
    (void)device.FirmwareVersionText();
    (void)device.UniqueIdBytes();

    ConfigEditorSession editor;
    Require(editor.AttachDevice(device) == 1, "the configuration read at discovery is not usable");
    ReadEveryField(editor.Block);
    editor.Open();

    // Looked up in the text rather than parsed back, which cost a fifth of each input's time.
    // A quote inside a text value is escaped, so only a key can match `"Name": "`.
    const std::string shown = cli::ShowJson(device, 0, editor.Block, true);
    Require(HasMember(shown, "data", HexBytes(dev.config.data(), 512)),
            "show --json does not carry the block's bytes");
    Require(HasMember(shown, "VendorID", FormatId24(editor.Block.GetVendorID())),
            "show --json names another Vendor ID");

    // Apply the unchanged values: only the fields the editor stores may change, and the values
    // read back from the bridge are the ones applied.
    const std::array<std::uint8_t, 512> before = dev.config;
    fuzz::QuietPrompt prompt;
    Require(ApplyChanges(editor.Values, editor.Block, device, prompt) == 1, "the write was not verified");
    // Every byte outside the fields, through a mask made once rather than the fields' ranges
    // tested again for each byte of every input.
    static const std::array<std::uint8_t, 512> kept = [] {
        std::array<std::uint8_t, 512> mask{};
        for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = StoredByApply(i) ? 0x00 : 0xFF;
        return mask;
    }();
    std::uint8_t changed = 0;
    for (std::size_t i = 0; i < 512; ++i) changed |= (dev.config[i] ^ before[i]) & kept[i];
    Require(changed == 0, "apply changed a byte outside its fields");
    Require(editor.Block.GetChecksum() == editor.Block.ComputeChecksum(), "apply left a wrong checksum");
    ConfigBlock back;
    Require(device.GetConfiguration(back) == 1, "a verified write left ConfigValid clear");
    WorkingValues reread;
    LoadFromBlock(back, reread);
    WorkingValues applied = editor.Values;
    applied.VendorText = applied.VendorText.substr(0, ConfigBlock::kVendorTextWidth);
    reread.VendorIDText = applied.VendorIDText;
    reread.ChipIDHiText = applied.ChipIDHiText;
    reread.ChipIDLoText = applied.ChipIDLoText;
    reread.ModelIDText = applied.ModelIDText;
    reread.ChipIDHiSource = applied.ChipIDHiSource;
    Require(reread == applied, "the bridge reads back other values than were applied");
    return 0;
}
