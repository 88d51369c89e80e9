#include "cli/ChangeList.h"

#include <cstdio>
#include <string>

#include "cli/PlainText.h"
#include "config/TransferModes.h"
#include "config/WorkingValues.h"

namespace quillon::cli {
namespace {

std::string Quoted(const std::string& s) {
    std::string quoted(1, '"');
    quoted += Printable(s);
    quoted += '"';
    return quoted;
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string ModesText(std::uint32_t mask) {
    const TransferModes m = DecodeTransferModes(mask);
    const auto one = [](const char* kind, const std::optional<int>& mode) {
        return mode ? std::string(kind) + " " + std::to_string(*mode) : std::string("no ") + kind;
    };
    return one("PIO", m.PIO) + ", " + one("DMA", m.DMA) + ", " + one("UDMA", m.UDMA);
}

std::string FlagText(bool set) {
    return set ? "this block" : "the ATA/ATAPI device";
}

}  // namespace

int PrintBlockChanges(std::ostream& out, const ConfigBlock& old, const ConfigBlock& next) {
    WorkingValues before, after;
    LoadFromBlock(old, before);
    LoadFromBlock(next, after);
    int changes = 0;
    const auto line = [&](const char* name, const std::string& from, const std::string& to) {
        if (from == to) return;
        out << "  " << name << ": " << from << " -> " << to << '\n';
        ++changes;
    };
    line("Vendor text", Quoted(old.GetVendorText()), Quoted(next.GetVendorText()));
    line("Master model text", Quoted(before.MasterModelText), Quoted(after.MasterModelText));
    line("Slave model text", Quoted(before.SlaveModelText), Quoted(after.SlaveModelText));
    line("Vendor text from", FlagText(before.VendorTextFrom), FlagText(after.VendorTextFrom));
    line("Model texts from", FlagText(before.ModelTextFrom), FlagText(after.ModelTextFrom));
    line("Chip ID Hi from", before.ChipIDHiFrom ? "user defined value" : "product ID",
         after.ChipIDHiFrom ? "user defined value" : "product ID");
    line("Source flags word", Hex(old.GetSourceFlags(), 4), Hex(next.GetSourceFlags(), 4));
    line("Vendor ID", FormatId24(before.VendorID), FormatId24(after.VendorID));
    line("Chip ID Hi", FormatId8(before.ChipIDHi), FormatId8(after.ChipIDHi));
    line("Chip ID Lo", FormatId24(before.ChipIDLo), FormatId24(after.ChipIDLo));
    line("Model ID", FormatId24(before.ModelID), FormatId24(after.ModelID));
    line("Product ID", Hex(old.GetProductID(), 4), Hex(next.GetProductID(), 4));
    line("Master modes", ModesText(before.MasterModes), ModesText(after.MasterModes));
    line("Master mode mask", Hex(before.MasterModes, 8), Hex(after.MasterModes, 8));
    line("Slave modes", ModesText(before.SlaveModes), ModesText(after.SlaveModes));
    line("Slave mode mask", Hex(before.SlaveModes, 8), Hex(after.SlaveModes, 8));
    line("Startup wait time", std::to_string(before.StartWaitTime) + " seconds",
         std::to_string(after.StartWaitTime) + " seconds");
    line("Read max payload", std::to_string(before.ReadMaxPayload * 256) + " bytes",
         std::to_string(after.ReadMaxPayload * 256) + " bytes");
    line("Write max payload", std::to_string(before.WriteMaxPayload * 256) + " bytes",
         std::to_string(after.WriteMaxPayload * 256) + " bytes");
    line("RAID type", Hex(old.GetRaidType(), 2) + "h", Hex(next.GetRaidType(), 2) + "h");
    line("RAID drive count", std::to_string(old.GetRaidDriveCount()),
         std::to_string(next.GetRaidDriveCount()));
    line("Stripe size", std::to_string(old.GetStripeSize()) + " bytes",
         std::to_string(next.GetStripeSize()) + " bytes");
    line("Device order", Hex(old.GetDeviceOrder(), 2) + "h", Hex(next.GetDeviceOrder(), 2) + "h");
    // Bytes no field above shows (reserved areas, a whole restored block).
    int other = 0;
    for (std::size_t i = 0; i + 1 < 512; ++i) other += old.Data()[i] != next.Data()[i];
    if (changes == 0 && other > 0) {
        out << "  Other bytes: " << other << " differ\n";
        ++changes;
    }
    line("Checksum", Hex(old.GetChecksum(), 2), Hex(next.GetChecksum(), 2));
    return changes;
}

}  // namespace quillon::cli
