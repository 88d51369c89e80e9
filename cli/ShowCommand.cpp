// SPDX-License-Identifier: MIT
#include "cli/ShowCommand.h"

#include <cstdio>
#include <iomanip>
#include <iterator>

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

std::string RaidTypeText(std::uint8_t code) {
    const int type = RaidTypeFromCode(code, -1);
    if (type < 0 && code != 0x00) return "unknown code (the editor shows it as None RAID)";
    if (const char* listed = RaidTypeListText(type < 0 ? kRaidNone : type)) return listed;
    return "RAID type " + std::to_string(type) + ", not offered by the editor's list";
}

// The member slots the drive count makes meaningful; empty for a count outside 1-4.
std::vector<int> OrderSlots(std::uint8_t order, int count) {
    if (count < 1 || count > kMaxRaidDrives) return {};
    std::array<int, 4> slots{};
    DecodeDeviceOrder(order, count, slots);
    return {slots.begin(), slots.begin() + count};
}

std::string PayloadText(std::uint32_t units) {
    std::string text = std::to_string(units * kPayloadUnitBytes) + " bytes";
    if (units < kMinPayloadUnits || units > kMaxPayloadUnits)
        text += " (outside the editor's " + std::to_string(kMinPayloadBytes) + "-" +
                std::to_string(kMaxPayloadBytes) + ")";
    return text;
}

std::string OrderText(const ConfigBlock& b) {
    const std::vector<int> slots = OrderSlots(b.GetDeviceOrder(), b.GetRaidDriveCount());
    if (slots.empty()) return "none for this drive count";
    static const char* const kOrdinal[] = {"1st", "2nd", "3rd", "4th"};
    std::string order;
    for (std::size_t i = 0; i < slots.size(); ++i)
        order += std::string(i ? "; " : "") + kOrdinal[i] + " " + SlotText(slots[i]);
    return order;
}

// What the row of a field says after its label, in the words of the Configuration Editor.
std::string RowText(const BlockField& f, const ConfigBlock& b) {
    const std::uint32_t n = b.Number(f.id);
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

void AddMode(JsonObjectText& j, std::string key, const std::optional<int>& m) {
    if (m) return j.Number(std::move(key), *m);
    j.Null(std::move(key));
}

JsonObjectText ToJson(const BridgeDevice& d, int index, const ConfigBlock& b, bool hex) {
    // The bridge's five members, a field's one (three more for each kind of transfer mode), and
    // the RAID type's name, the order's slots, the checksums and the bytes.
    JsonObjectText j(5 + std::size(kBlockFields) + 2 * std::size(kModeKinds) + 6);
    j.Number("index", index);
    j.String("path", d.Path);
    j.String("chip", d.Chip ? d.Chip->Name : "");
    j.String("uniqueId", UniqueIdHex(d.UniqueIdBytes()));
    j.String("firmwareVersion", d.FirmwareVersionText());
    for (const BlockField& f : kBlockFields) {
        const std::uint32_t n = b.Number(f.id);
        switch (f.format) {
            case FieldFormat::Text:
                j.String(f.name, b.Text(f.id));
                break;
            case FieldFormat::TextSource:
            case FieldFormat::IdSource:
                j.Bool(f.name, n != 0);
                break;
            case FieldFormat::Hex:
                j.String(f.name, FieldHexText(f, n));
                break;
            case FieldFormat::TransferModes: {
                j.String(f.name, Hex(n, 8));
                const TransferModes modes = DecodeTransferModes(n);
                for (const ModeKind& kind : kModeKinds) AddMode(j, ModeKey(f, kind), modes.*kind.member);
                break;
            }
            case FieldFormat::Payload:
                j.Number(f.name, n * kPayloadUnitBytes);
                break;
            case FieldFormat::RaidType:
                j.String(f.name, FieldHexText(f, n));
                j.String("RaidTypeName", RaidTypeText(static_cast<std::uint8_t>(n)));
                break;
            case FieldFormat::DeviceOrder: {
                j.String(f.name, FieldHexText(f, n));
                std::vector<std::string> order;
                for (int slot : OrderSlots(b.GetDeviceOrder(), b.GetRaidDriveCount()))
                    order.push_back(SlotText(slot));
                j.Strings("DeviceOrderSlots", std::move(order));
                break;
            }
            case FieldFormat::Seconds:
            case FieldFormat::Count:
            case FieldFormat::Bytes:
                j.Number(f.name, n);
                break;
        }
    }
    const std::uint8_t computed = b.ComputeChecksum();
    j.String("Checksum", Hex(b.GetChecksum(), 2));
    j.String("ChecksumComputed", Hex(computed, 2));
    j.Bool("ChecksumMatches", b.GetChecksum() == computed);
    if (hex) j.String("Data", HexBytes(b.Data(), b.ValidLength));
    return j;
}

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
            if (f.group != group || !f.label) continue;
            out << "  " << std::left << std::setw(20) << f.label << Printable(RowText(f, b)) << '\n';
        }
    }
    const bool matches = b.GetChecksum() == b.ComputeChecksum();
    out << std::left << std::setw(22) << "Checksum:" << Hex(b.GetChecksum(), 2) << "h "
        << (matches ? "(matches)" : "(does not match: the bytes sum to " + Hex(b.ComputeChecksum(), 2) + "h)")
        << '\n';
}

void PrintHex(std::ostream& out, const ConfigBlock& b) {
    for (std::uint32_t row = 0; row < b.ValidLength; row += 16) {
        out << Hex(row, 4) << " ";
        std::string ascii;
        for (std::uint32_t i = row; i < row + 16 && i < b.ValidLength; ++i) {
            const std::uint8_t c = b.Data()[i];
            out << ' ' << Hex(c, 2);
            ascii += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
        }
        out << "  |" << ascii << "|\n";
    }
}

int RunShow(CliContext& ctx, const std::string& selector, bool asJson, bool hex) {
    int status = kExitOk;
    BridgeDevice* device = LookUpDevice(ctx, selector, status);
    if (!device) return status;
    ConfigBlock block;
    if (!TrustedBlock(ctx, *device, block)) return kExitIoError;
    const CQuillonDoc& doc = ctx.Document();
    int index = 0;
    while (doc.GetDevice(static_cast<std::uint8_t>(index)) != device) ++index;
    if (asJson) {
        ctx.out << ShowJson(*device, index, block, hex) << '\n';
        return kExitOk;
    }
    PrintText(ctx.out, *device, index, block);
    if (hex) {
        ctx.out << '\n';
        PrintHex(ctx.out, block);
    }
    return kExitOk;
}

}  // namespace

std::string ShowJson(const BridgeDevice& device, int index, const ConfigBlock& block, bool hex) {
    // Texts are a bridge's 8-bit characters, not necessarily UTF-8; JSON must be. A byte that is
    // not UTF-8 shows as U+FFFD (--hex gives the exact bytes).
    return ToJson(device, index, block, hex).Text();
}

Command RegisterShowCommand(CLI::App& app, CliContext& ctx) {
    auto* cmd = app.add_subcommand("show", "Show every field of a bridge's configuration block");
    auto device = std::make_shared<std::string>();
    cmd->add_option("DEVICE", *device, "Index, path or unique id (see list)")->required();
    auto* asJson = cmd->add_flag("--json")->description("Print a JSON object (keys in docs/cli.md)");
    auto* hex = cmd->add_flag("--hex")->description("Also dump the block's bytes");
    return {cmd, [&ctx, device, asJson, hex] {
                return RunShow(ctx, *device, asJson->count() > 0, hex->count() > 0);
            }};
}

}  // namespace quillon::cli
