#include "cli/ShowCommand.h"

#include <cstdio>
#include <iomanip>
#include <nlohmann/json.hpp>

#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "cli/PlainText.h"
#include "config/AdvancedOptions.h"
#include "config/ConfigBlock.h"
#include "config/RaidSettings.h"
#include "config/TransferModes.h"
#include "config/WorkingValues.h"

namespace quillon::cli {
namespace {

using nlohmann::json;

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string ModesText(const TransferModes& m) {
    const auto one = [](const char* kind, const std::optional<int>& mode) {
        return mode ? std::string(kind) + " " + std::to_string(*mode) : std::string("no ") + kind + " mode";
    };
    return one("PIO", m.PIO) + ", " + one("DMA", m.DMA) + ", " + one("UDMA", m.UDMA);
}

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

std::string PayloadText(std::uint8_t units) {
    std::string text = std::to_string(units * 256) + " bytes";
    if (units < kMinPayloadUnits || units > kMaxPayloadUnits) text += " (outside the editor's 512-4096)";
    return text;
}

json Mode(const std::optional<int>& m) {
    return m ? json(*m) : json(nullptr);
}

json ToJson(const BridgeDevice& d, int index, const ConfigBlock& b, const WorkingValues& v, bool hex) {
    const TransferModes master = DecodeTransferModes(v.MasterModes);
    const TransferModes slave = DecodeTransferModes(v.SlaveModes);
    json order = json::array();
    for (int slot : OrderSlots(b.GetDeviceOrder(), b.GetRaidDriveCount())) order.push_back(SlotText(slot));
    json j = {
        {"index", index},
        {"path", d.Path},
        {"chip", d.Chip ? d.Chip->Name : ""},
        {"uniqueId", UniqueIdHex(d)},
        {"firmwareVersion", d.FirmwareVersionText()},
        {"VendorText", v.VendorText},
        {"MasterModelText", v.MasterModelText},
        {"SlaveModelText", v.SlaveModelText},
        {"VendorTextFrom", v.VendorTextFrom},
        {"ModelTextFrom", v.ModelTextFrom},
        {"ChipIDHiFrom", v.ChipIDHiFrom},
        {"SourceFlags", Hex(b.GetSourceFlags(), 4)},
        {"VendorID", v.VendorIDText},
        {"ChipIDHi", v.ChipIDHiText},
        {"ChipIDLo", v.ChipIDLoText},
        {"ModelID", v.ModelIDText},
        {"ProductID", Hex(b.GetProductID(), 4)},
        {"MasterPIO", Mode(master.PIO)},
        {"MasterDMA", Mode(master.DMA)},
        {"MasterUDMA", Mode(master.UDMA)},
        {"SlavePIO", Mode(slave.PIO)},
        {"SlaveDMA", Mode(slave.DMA)},
        {"SlaveUDMA", Mode(slave.UDMA)},
        {"MasterModes", Hex(v.MasterModes, 8)},
        {"SlaveModes", Hex(v.SlaveModes, 8)},
        {"StartWaitTime", v.StartWaitTime},
        {"ReadMaxPayload", v.ReadMaxPayload * 256},
        {"WriteMaxPayload", v.WriteMaxPayload * 256},
        {"RaidType", Hex(b.GetRaidType(), 2)},
        {"RaidTypeName", RaidTypeText(b.GetRaidType())},
        {"RaidDriveCount", b.GetRaidDriveCount()},
        {"StripeSize", b.GetStripeSize()},
        {"DeviceOrder", Hex(b.GetDeviceOrder(), 2)},
        {"DeviceOrderSlots", order},
        {"Checksum", Hex(b.GetChecksum(), 2)},
        {"ChecksumComputed", Hex(b.ComputeChecksum(), 2)},
        {"ChecksumMatches", b.GetChecksum() == b.ComputeChecksum()},
    };
    if (hex) {
        std::string data;
        for (std::uint32_t i = 0; i < b.ValidLength; ++i) data += Hex(b.Data()[i], 2);
        j["Data"] = data;
    }
    return j;
}

void PrintText(std::ostream& out, const BridgeDevice& d, int index, const ConfigBlock& b,
               const WorkingValues& v) {
    const auto row = [&out](const char* name, const std::string& value) {
        out << "  " << std::left << std::setw(20) << name << Printable(value) << '\n';
    };
    out << "Bridge " << index << ": " << Printable(d.Path) << "  " << (d.Chip ? d.Chip->Name : "?") << "  "
        << Printable(d.DescriptionText()) << '\n';
    out << "IEEE 1394 configuration ROM\n";
    row("Vendor ID:", v.VendorIDText);
    row("Chip ID Hi:", v.ChipIDHiText + (v.ChipIDHiFrom ? " (user defined value)"
                                                        : " (not used: the bridge uses the product ID, " +
                                                              ChipIDHiTextFromProductID(b) + ")"));
    row("Chip ID Lo:", v.ChipIDLoText);
    row("Model ID:", v.ModelIDText);
    row("Product ID:", Hex(b.GetProductID(), 4));
    out << "Texts\n";
    const auto from = [](bool set) {
        return set ? " (used: from this block)" : " (not used: from the ATA/ATAPI device)";
    };
    row("Vendor text:", Quoted(v.VendorText) + from(v.VendorTextFrom));
    row("Master model text:", Quoted(v.MasterModelText) + from(v.ModelTextFrom));
    row("Slave model text:", Quoted(v.SlaveModelText) + from(v.ModelTextFrom));
    row("Source flags:", Hex(b.GetSourceFlags(), 4));
    out << "Drives\n";
    row("Master modes:",
        ModesText(DecodeTransferModes(v.MasterModes)) + " (mask " + Hex(v.MasterModes, 8) + ")");
    row("Slave modes:",
        ModesText(DecodeTransferModes(v.SlaveModes)) + " (mask " + Hex(v.SlaveModes, 8) + ")");
    row("Startup wait time:", std::to_string(v.StartWaitTime) + " seconds");
    row("Read max payload:", PayloadText(v.ReadMaxPayload));
    row("Write max payload:", PayloadText(v.WriteMaxPayload));
    out << "RAID\n";
    row("Type:", RaidTypeText(b.GetRaidType()) + " (" + Hex(b.GetRaidType(), 2) + "h)");
    row("Drive count:", std::to_string(b.GetRaidDriveCount()));
    row("Stripe size:", std::to_string(b.GetStripeSize()) + " bytes");
    const std::vector<int> slots = OrderSlots(b.GetDeviceOrder(), b.GetRaidDriveCount());
    std::string order;
    static const char* const kOrdinal[] = {"1st", "2nd", "3rd", "4th"};
    for (std::size_t i = 0; i < slots.size(); ++i)
        order += std::string(i ? "; " : "") + kOrdinal[i] + " " + SlotText(slots[i]);
    if (slots.empty()) order = "none for this drive count";
    row("Device order:", order + " (" + Hex(b.GetDeviceOrder(), 2) + "h)");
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
    // The values as the Configuration Editor shows them.
    WorkingValues values;
    LoadFromBlock(block, values);
    RefreshControls(values);
    PrintText(ctx.out, *device, index, block, values);
    if (hex) {
        ctx.out << '\n';
        PrintHex(ctx.out, block);
    }
    return kExitOk;
}

}  // namespace

std::string ShowJson(const BridgeDevice& device, int index, const ConfigBlock& block, bool hex) {
    WorkingValues values;
    LoadFromBlock(block, values);
    RefreshControls(values);
    // Texts are a bridge's 8-bit characters, not necessarily UTF-8; JSON must be. A byte that is
    // not UTF-8 shows as U+FFFD (--hex gives the exact bytes).
    return ToJson(device, index, block, values, hex)
        .dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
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
