// SPDX-License-Identifier: MIT
#include "cli/ShowCommand.h"

#include <cctype>
#include <cstdio>
#include <iomanip>
#include <iterator>
#include <nlohmann/json.hpp>

#include "cli/CliText.h"
#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "cli/JsonObjectText.h"
#include "common/TextFormat.h"
#include "config/AdvancedOptions.h"
#include "config/ConfigBlock.h"
#include "config/EditorLimits.h"
#include "config/RaidSettings.h"
#include "config/TransferModes.h"
#include "config/WorkingValues.h"

namespace quillon::cli {
namespace {

// The fallback -1 marks a code without a RAID type. Code 0x00 is exempt from the "unknown" answer
// and reads as kRaidNone even if it yields -1.
std::string RaidTypeText(std::uint8_t code) {
    const int type = RaidTypeFromCode(code, -1);
    if (type < 0 && code != 0x00) return "unknown code (the editor shows it as None RAID)";
    // A null text means the code has a type but the editor's list has no entry for it, so the
    // number is shown instead.
    if (const char* listed = RaidTypeListText(type < 0 ? kRaidNone : type)) return listed;
    return "RAID type " + std::to_string(type) + ", not offered by the editor's list";
}

// The member slots the drive count makes meaningful; empty for a count outside 1-4.
std::vector<int> OrderSlots(std::uint8_t order, int count) {
    // The count comes from the bridge and may be any value. This check also keeps begin() + count
    // inside the array, so kMaxRaidDrives must not exceed its 4 entries.
    if (count < 1 || count > kMaxRaidDrives) return {};
    std::array<int, 4> slots{};
    DecodeDeviceOrder(order, count, slots);
    return {slots.begin(), slots.begin() + count};
}

// The range is tested in stored units but worded in bytes. A value outside it is still shown, with
// a note, because the command reports what the bridge holds.
std::string PayloadText(std::uint32_t units) {
    std::string text = std::to_string(units * kPayloadUnitBytes) + " bytes";
    if (units < kMinPayloadUnits || units > kMaxPayloadUnits)
        text += " (outside the editor's " + std::to_string(kMinPayloadBytes) + "-" +
                std::to_string(kMaxPayloadBytes) + ")";
    return text;
}

// kOrdinal has one word for each slot OrderSlots can return; a higher kMaxRaidDrives would need
// more words here.
std::string OrderText(const ConfigBlock& b) {
    const std::vector<int> slots = OrderSlots(b.GetDeviceOrder(), b.GetRaidDriveCount());
    if (slots.empty()) return "none for this drive count";
    static const char* const kOrdinal[] = {"1st", "2nd", "3rd", "4th"};
    std::string order;
    // Two drives give "1st ...; 2nd ...": the separator goes before each entry except the first.
    for (std::size_t i = 0; i < slots.size(); ++i)
        order += std::string(i ? "; " : "") + kOrdinal[i] + " " + SlotText(slots[i]);
    return order;
}

// What the row of a field says after its label, in the words of the Configuration Editor.
std::string RowText(const BlockField& f, const ConfigBlock& b) {
    const std::uint32_t n = b.Number(f.id);
    // Also false for a field that has no source bit, so the Hex case must rule that out before it
    // may say "not used".
    const bool used = f.sourceBit && (b.GetSourceFlags() & f.sourceBit) != 0;
    switch (f.format) {
        case FieldFormat::Text:
            return Quoted(b.Text(f.id)) +
                   (used ? " (used: from this block)" : " (not used: from the ATA/ATAPI device)");
        case FieldFormat::Hex:
            if (!f.sourceBit) return FieldHexText(f, n);
            return FieldHexText(f, n) + (used ? " (user defined value)"
                                              : " (not used: the bridge uses the product ID, " +
                                                    ChipIDHiTextFromProductID(b) + ")");
        case FieldFormat::TransferModes:
            return ModesText(n, ModesWording::Show) + " (mask " + Hex(n, 8) + ")";
        case FieldFormat::Seconds:
            return std::to_string(n) + " seconds";
        case FieldFormat::Payload:
            return PayloadText(n);
        case FieldFormat::RaidType:
            return RaidTypeText(static_cast<std::uint8_t>(n)) + " (" + FieldHexText(f, n) + "h)";
        case FieldFormat::Count:
            return std::to_string(n);
        case FieldFormat::Bytes:
            return std::to_string(n) + " bytes";
        case FieldFormat::DeviceOrder:
            return OrderText(b) + " (" + FieldHexText(f, n) + "h)";
        case FieldFormat::TextSource:
        case FieldFormat::IdSource:
            break;  // said beside the fields they govern
    }
    return {};
}

// An absent mode is written as null instead of being left out, so a reader of the JSON finds the
// same keys for each bridge.
void AddMode(JsonObjectText& j, std::string key, const std::optional<int>& m) {
    if (m) return j.Number(std::move(key), *m);
    j.Null(std::move(key));
}

// Quillon's own key for a decoded value: the field's key with its first letter in lower case
// ("MasterPIO" becomes "masterPIO").
std::string OwnKey(std::string key) {
    if (!key.empty()) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    return key;
}

// One pass over kBlockFields fills two objects side by side: "configuration" gets every field
// under its own name, and "decoded" gets what is worked out from the transfer modes, the RAID type
// and the device order. Unlike PrintText it takes no account of groups or labels, so fields
// without a label appear here too.
JsonObjectText ToJson(const BridgeDevice& d, int index, const ConfigBlock& b, bool hex) {
    JsonObjectText bridge(5);
    bridge.Number("index", index);
    bridge.String("path", d.Path);
    bridge.String("chip", d.Chip ? d.Chip->Name : "");
    bridge.String("uniqueId", UniqueIdHex(d.UniqueIdBytes()));
    bridge.String("firmwareVersion", d.FirmwareVersionText());
    // The block's fields by their names in the configuration file; what Quillon reads from them
    // (the modes of each kind, the RAID type's name, the order's slots) beside them.
    JsonObjectText fields(std::size(kBlockFields));
    JsonObjectText decoded(2 * std::size(kModeKinds) + 2);
    for (const BlockField& f : kBlockFields) {
        const std::uint32_t n = b.Number(f.id);
        // There is no default case, so a compiler that warns about unhandled enumerators can point
        // here when a FieldFormat is added; without a case, the field would be silently missing
        // from the JSON.
        switch (f.format) {
            case FieldFormat::Text:
                fields.String(f.name, b.Text(f.id));
                break;
            case FieldFormat::TextSource:
            case FieldFormat::IdSource:
                fields.Bool(f.name, n != 0);
                break;
            case FieldFormat::Hex:
                fields.String(f.name, FieldHexText(f, n));
                break;
            case FieldFormat::TransferModes: {
                fields.String(f.name, Hex(n, 8));
                const TransferModes modes = DecodeTransferModes(n);
                // Each kind holds a pointer to its member of TransferModes, so this loop serves
                // all kinds. The key is built from field and kind together, which keeps the modes
                // of different fields apart in the one object.
                for (const ModeKind& kind : kModeKinds)
                    AddMode(decoded, OwnKey(ModeKey(f, kind)), modes.*kind.member);
                break;
            }
            case FieldFormat::Payload:
                // In bytes, as in the text output, but without the note on values outside the
                // editor's range.
                fields.Number(f.name, n * kPayloadUnitBytes);
                break;
            case FieldFormat::RaidType:
                fields.String(f.name, FieldHexText(f, n));
                decoded.String("raidTypeName", RaidTypeText(static_cast<std::uint8_t>(n)));
                break;
            case FieldFormat::DeviceOrder: {
                fields.String(f.name, FieldHexText(f, n));
                std::vector<std::string> order;
                // A drive count outside the range gives an empty array, where the text output says
                // "none for this drive count".
                for (int slot : OrderSlots(b.GetDeviceOrder(), b.GetRaidDriveCount()))
                    order.push_back(SlotText(slot));
                decoded.Strings("deviceOrderSlots", std::move(order));
                break;
            }
            case FieldFormat::Seconds:
            case FieldFormat::Count:
            case FieldFormat::Bytes:
                fields.Number(f.name, n);
                break;
        }
    }
    const std::uint8_t computed = b.ComputeChecksum();
    JsonObjectText checksum(3);
    checksum.String("stored", Hex(b.GetChecksum(), 2));
    checksum.String("computed", Hex(computed, 2));
    // A mismatch is only reported; RunShow returns kExitOk all the same.
    checksum.Bool("matches", b.GetChecksum() == computed);

    JsonObjectText j(6);
    j.Object("bridge", bridge);
    j.Object("configuration", fields);
    j.Object("decoded", decoded);
    j.Object("checksum", checksum);
    if (hex) j.String("data", HexBytes(b.Data(), b.ValidLength));
    return j;
}

// Goes through the fields once per group, so each lands under its heading wherever it stands in
// kBlockFields. The order of kGroups is the order of the headings, and a field whose group is not
// listed there would not be printed.
void PrintText(std::ostream& out, const BridgeDevice& d, int index, const ConfigBlock& b) {
    out << "Bridge " << index << ": " << Printable(d.Path) << "  " << (d.Chip ? d.Chip->Name : "?") << "  "
        << Printable(d.DescriptionText()) << '\n';
    static const std::pair<ShowGroup, const char*> kGroups[] = {
        {ShowGroup::ConfigRom, "IEEE 1394 configuration ROM"},
        {ShowGroup::Texts, "Texts"},
        {ShowGroup::Drives, "Drives"},
        {ShowGroup::Raid, "RAID"},
    };
    for (const auto& [group, heading] : kGroups) {
        out << heading << '\n';
        for (const BlockField& f : kBlockFields) {
            // A null label keeps a field out of the text. This suits the source flags, for which
            // RowText returns an empty string.
            if (f.group != group || !f.label) continue;
            // The whole row is escaped, since RowText can contain text read from the bridge. The
            // width applies to the label alone; the indent of 2 plus 20 lines the values up with
            // the 22 of the checksum row.
            out << "  " << std::left << std::setw(20) << f.label << Printable(RowText(f, b)) << '\n';
        }
    }
    const bool matches = b.GetChecksum() == b.ComputeChecksum();
    out << std::left << std::setw(22) << "Checksum:" << Hex(b.GetChecksum(), 2) << "h "
        << (matches ? "(matches)" : "(does not match: the bytes sum to " + Hex(b.ComputeChecksum(), 2) + "h)")
        << '\n';
}

// Covers ValidLength bytes, 16 to a row, and the last row may be short: a length of 20 gives rows
// 0000 and 0010, the second with 4 bytes. Its text column is not padded and so starts further
// left.
void PrintHex(std::ostream& out, const ConfigBlock& b) {
    for (std::uint32_t row = 0; row < b.ValidLength; row += 16) {
        out << Hex(row, 4) << " ";
        std::string ascii;
        for (std::uint32_t i = row; i < row + 16 && i < b.ValidLength; ++i) {
            const std::uint8_t c = b.Data()[i];
            out << ' ' << Hex(c, 2);
            // Exactly one character per byte, so positions match the hex column; a dot stands in
            // for what could disturb the terminal.
            ascii += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
        }
        out << "  |" << ascii << "|\n";
    }
}

}  // namespace

std::string ShowJson(const BridgeDevice& device, int index, const ConfigBlock& block, bool hex) {
    // Texts are a bridge's 8-bit characters, not necessarily UTF-8; JSON must be. A byte that is
    // not UTF-8 shows as U+FFFD (--hex gives the exact bytes).
    return ToJson(device, index, block, hex).Text();
}

// Structured output is left in invocation.json and nothing is written to ctx.out here; otherwise
// the text goes out directly, followed by the hex rows if asked for.
int RunShow(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    const bool hex = invocation.Given("--hex");
    if (invocation.Structured()) {
        // The parser throws on invalid UTF-8, so this relies on ShowJson having replaced such
        // bytes already.
        invocation.json =
            nlohmann::json::parse(ShowJson(*invocation.device, invocation.index, invocation.block, hex));
        return kExitOk;
    }
    PrintText(ctx.out, *invocation.device, invocation.index, invocation.block);
    if (hex) {
        ctx.out << '\n';
        PrintHex(ctx.out, invocation.block);
    }
    return kExitOk;
}

}  // namespace quillon::cli
