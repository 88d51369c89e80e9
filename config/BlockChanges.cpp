// SPDX-License-Identifier: MIT
#include "config/BlockChanges.h"

#include <array>

#include "common/TextFormat.h"
#include "config/EditorLimits.h"

namespace quillon {
namespace {

// A field's value in the change list's words.
std::string ChangeText(const BlockField& f, const ConfigBlock& block) {
    const std::uint32_t n = block.Number(f.id);
    switch (f.format) {
        case FieldFormat::Text:
            return Quoted(block.Text(f.id));
        case FieldFormat::TextSource:
            return n ? "this block" : "the ATA/ATAPI device";
        case FieldFormat::IdSource:
            return n ? "user defined value" : "product ID";
        case FieldFormat::Hex:
            return FieldHexText(f, n);
        case FieldFormat::TransferModes:
            return ModesText(n, ModesWording::Changes);
        case FieldFormat::Seconds:
            return std::to_string(n) + " seconds";
        case FieldFormat::Payload:
            return std::to_string(n * kPayloadUnitBytes) + " bytes";
        case FieldFormat::RaidType:
        case FieldFormat::DeviceOrder:
            return FieldHexText(f, n) + "h";
        case FieldFormat::Count:
            return std::to_string(n);
        case FieldFormat::Bytes:
            return std::to_string(n) + " bytes";
    }
    return {};
}

}  // namespace

std::vector<std::string> BlockChangeLines(const ConfigBlock& before, const ConfigBlock& after) {
    std::vector<std::string> lines;
    const auto line = [&lines](const std::string& name, const std::string& from, const std::string& to) {
        if (from != to) lines.push_back(name + ": " + from + " -> " + to);
    };
    for (const BlockField& f : kBlockFields) {
        if (f.format != FieldFormat::TransferModes) {
            line(f.changeLabel, ChangeText(f, before), ChangeText(f, after));
            continue;
        }
        // The modes, then the mask: bits that stand for no mode change the mask alone.
        line(std::string(f.changeLabel) + "s", ChangeText(f, before), ChangeText(f, after));
        line(std::string(f.changeLabel) + " mask", Hex(before.Number(f.id), 8), Hex(after.Number(f.id), 8));
    }
    // Bytes no field above owns (reserved areas, a whole restored block): always counted, so a
    // restore never changes bytes the list does not mention.
    std::array<bool, ConfigBlock::kCapacity> owned{};
    for (const BlockField& f : kBlockFields)
        for (std::size_t i = f.offset; i < f.offset + f.width && i < owned.size(); ++i) owned[i] = true;
    int other = 0;
    for (std::size_t i = 0; i + 1 < ConfigBlock::kCapacity; ++i)
        other += !owned[i] && before.Data()[i] != after.Data()[i];
    if (other > 0) lines.push_back("Other bytes: " + std::to_string(other) + " differ");
    line("Checksum", Hex(before.GetChecksum(), 2), Hex(after.GetChecksum(), 2));
    return lines;
}

}  // namespace quillon
