// SPDX-License-Identifier: MIT
#include "cli/ListCommand.h"

#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/CliText.h"
#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "common/BlockChecksum.h"
#include "common/TextFormat.h"
#include "device/DeviceTypeName.h"

namespace quillon::cli {
namespace {

// Whether the block read at the scan matches its own checksum; nothing when no block was read.
std::optional<bool> ChecksumMatches(const BridgeDevice& d) {
    // Kept apart from false, so that callers can tell a block that was not read from one that
    // fails its checksum.
    if (!d.ConfigValid()) return std::nullopt;
    return !StoredChecksumDiffers(d.Configuration, ConfigurationSize(d.Chip));
}

}  // namespace

// Fills invocation.json for structured output, or writes a table to ctx.out. Finding no bridge
// returns kExitNoDevice in both forms, but the error travels differently: through
// invocation.failure or straight to ctx.err.
int RunList(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    const bool json = invocation.Structured();
    CQuillonDoc& doc = ctx.Document();
    // Comes before the split, so the scan's notes are reported for both forms and also when the
    // list is empty.
    ctx.ReportScanNotes();
    if (json) {
        nlohmann::json rows = nlohmann::json::array();
        for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i) {
            const BridgeDevice& d = *doc.GetDevice(i);
            const PathInfo info = d.Transport->DescribePath(d.Path);
            // An empty node or ieee1394Id becomes null, while a missing chip becomes an empty
            // text. Texts go in without Printable, which serves the table only.
            rows.push_back({{"index", i},
                            {"path", d.Path},
                            {"node", info.node.empty() ? nlohmann::json(nullptr) : nlohmann::json(info.node)},
                            {"chip", d.Chip ? d.Chip->Name : ""},
                            {"deviceType", d.DeviceType},
                            {"deviceTypeName", DeviceTypeName(d.DeviceType)},
                            {"description", d.DescriptionText()},
                            {"firmwareVersion", d.FirmwareVersionText()},
                            {"uniqueId", UniqueIdHex(d.UniqueIdBytes())},
                            {"ieee1394Id", info.ieee1394Id.empty() ? nlohmann::json(nullptr)
                                                                   : nlohmann::json(info.ieee1394Id)},
                            {"checksumMatches", ChecksumMatches(d) ? nlohmann::json(*ChecksumMatches(d))
                                                                   : nlohmann::json(nullptr)}});
        }
        // Set before the count is tested, so "bridges" is there as an empty array when nothing was
        // found.
        invocation.json["bridges"] = std::move(rows);
        if (doc.DeviceCount()) return kExitOk;
        invocation.failure = "No device found.";
        return kExitNoDevice;
    }
    if (doc.DeviceCount() == 0) {
        ctx.err << "quillon-cli: No device found.\n";
        return kExitNoDevice;
    }
    // setw holds for the next item only, so each column sets its own. The widths here must equal
    // those of the rows below, or the headings drift from their columns.
    ctx.out << std::left << std::setw(3) << "#" << ' ' << std::setw(28) << "PATH" << ' ' << std::setw(10)
            << "CHIP" << ' ' << std::setw(15) << "TYPE" << ' ' << std::setw(28) << "DESCRIPTION" << ' '
            << std::setw(8) << "FIRMWARE" << ' ' << "UNIQUE ID" << '\n';
    for (std::uint8_t i = 0; i < doc.DeviceCount(); ++i) {
        const BridgeDevice& d = *doc.GetDevice(i);
        const PathInfo info = d.Transport->DescribePath(d.Path);
        std::string where = Printable(d.Path);
        if (!info.node.empty()) where += " (" + Printable(info.node) + ")";
        // The cast makes the index print as a number; a std::uint8_t would go out as a raw
        // character. Widths are minimums and cut nothing: a path of 20 characters with a node of
        // 10 takes 33, and pushes the rest of its row 5 to the right.
        ctx.out << std::left << std::setw(3) << static_cast<int>(i) << ' ' << std::setw(28) << where << ' '
                << std::setw(10) << (d.Chip ? d.Chip->Name : "?") << ' ' << std::setw(15)
                << DeviceTypeName(d.DeviceType) << ' ' << std::setw(28) << Printable(d.DescriptionText())
                << ' ' << std::setw(8) << d.FirmwareVersionText() << ' ' << UniqueIdHex(d.UniqueIdBytes());
        // Follows the last column without a heading, so a row that lacks it stays aligned.
        if (!info.ieee1394Id.empty()) ctx.out << "  ieee1394 " << info.ieee1394Id;
        // A block to be careful with: not read whole, or not matching its own checksum.
        if (const auto matches = ChecksumMatches(d); !matches) {
            ctx.out << "  (configuration not read)";
        } else if (!*matches) {
            ctx.out << "  (checksum does not match)";
        }
        ctx.out << '\n';
    }
    // A block that was not read or fails its checksum is marked in its row only; the exit code
    // stays kExitOk.
    return kExitOk;
}

}  // namespace quillon::cli
