// SPDX-License-Identifier: MIT
#include "cli/HistoryCommand.h"

#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>

#include "cli/BridgeWrite.h"
#include "cli/ChangeList.h"
#include "cli/CliPrompt.h"
#include "cli/CliText.h"
#include "cli/ConfigCommand.h"
#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "common/InputFile.h"

namespace quillon::cli {
namespace {

// Lists the configuration blocks recorded for a bridge and writes a chosen one back. Both commands
// get the history store through one gate that prints why it is unavailable, then use the bridge's
// unique ID as the key to its records. A restore finds its record in the store or in a file, puts
// it through the identity and refusal checks, and only then shows the changes or hands the block
// to the shared write routine. A refusal along the way is printed and returns before that write.
constexpr std::size_t kMaxRecordFile = 16 * 1024;

history::BlockHistory* RequireHistory(CliContext& ctx) {
    history::BlockHistory* h = ctx.History();
    if (!h) {
        ctx.err << "quillon-cli: no history is kept for these bridges (the built-in simulated set starts "
                   "fresh)\n";
    } else if (!h->Refusal().empty()) {
        ctx.err << "quillon-cli: " << Printable(h->Refusal()) << '\n';
        return nullptr;
    }
    return h;
}

// A bridge's folder that is there but cannot be listed is said as such: it is not "no history".
bool CanList(CliContext& ctx, const history::BlockHistory& h, const std::string& id) {
    const Status listable = h.CanList(id);
    if (!listable) ctx.err << "quillon-cli: " << Printable(listable.Error()) << '\n';
    return static_cast<bool>(listable);
}

}  // namespace

int RunHistory(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    const bool json = invocation.Given("--json");
    const BridgeDevice* device = invocation.device;
    history::BlockHistory* h = RequireHistory(ctx);
    if (!h) return ctx.History() ? kExitIoError : kExitUsage;
    const std::string id = history::UniqueIdText(*device);
    if (!CanList(ctx, *h, id)) return kExitIoError;
    const auto records = h->List(id);
    if (json) {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& r : records) {
            rows.push_back({{"entry", r.entry},
                            {"time", r.time},
                            {"operation", r.operation},
                            {"uniqueId", r.uniqueId},
                            {"chip", r.chip},
                            {"path", r.path},
                            {"firmwareVersion", r.firmware},
                            {"blockKnown", r.blockKnown}});
        }
        invocation.json["records"] = std::move(rows);
        return kExitOk;
    }
    if (records.empty()) {
        ctx.err << "No history for bridge " << id << ".\n";
        return kExitOk;
    }
    ctx.out << std::left << std::setw(27) << "ENTRY" << ' ' << std::setw(31) << "TIME (UTC)" << ' '
            << std::setw(14) << "OPERATION" << ' ' << std::setw(8) << "FIRMWARE" << ' ' << "PATH" << '\n';
    for (const auto& r : records) {
        const std::string operation = Printable(r.operation) + (r.blockKnown ? "" : " (block unknown)");
        ctx.out << std::left << std::setw(27) << r.entry << ' ' << std::setw(31) << Printable(r.time) << ' '
                << std::setw(14) << operation << ' ' << std::setw(8) << Printable(r.firmware) << ' '
                << Printable(r.path) << '\n';
    }
    return kExitOk;
}

namespace {

// ENTRY as `history` lists it, or a record file's path; none: the newest record.
std::optional<history::HistoryRecord> FindRecord(CliContext& ctx, history::BlockHistory& h,
                                                 const std::string& id, const std::string& entry) {
    // A record of the bridge's history, or why not, with nothing written.
    const auto loaded = [&](const std::string& name) -> std::optional<history::HistoryRecord> {
        Result<history::HistoryRecord> r = h.Load(id, name);
        if (!r) {
            ctx.err << "quillon-cli: " << Printable(r.Error()) << "; nothing was written\n";
            return std::nullopt;
        }
        return std::move(r).Value();
    };
    if (entry.empty()) {
        const auto entries = h.Entries(id);
        if (entries.empty()) {
            ctx.err << "quillon-cli: no history for bridge " << id << "; nothing to restore\n";
            return std::nullopt;
        }
        // The newest record, or a refusal: an older one is never taken in its place unasked.
        return loaded(entries.front());
    }
    const auto entries = h.Entries(id);
    if (std::find(entries.begin(), entries.end(), entry) != entries.end()) return loaded(entry);
    const InputFile file = ReadInputFile(entry, kMaxRecordFile, true);
    if (!file) {
        if (file.status == InputFileStatus::Missing)
            ctx.err << "quillon-cli: bridge " << id << " has no history entry " << Printable(entry) << '\n';
        else
            ctx.err << "quillon-cli: " << Printable(file.Message(entry)) << '\n';
        return std::nullopt;
    }
    Result<history::HistoryRecord> r = history::ParseHistoryRecord(file.bytes);
    if (!r) {
        ctx.err << "quillon-cli: " << Printable(entry) << ": " << Printable(r.Error())
                << "; nothing was written\n";
        return std::nullopt;
    }
    return std::move(r).Value();
}

}  // namespace

int RunRestore(CommandInvocation& invocation) {
    CliContext& ctx = invocation.ctx;
    BridgeDevice* device = invocation.device;
    history::BlockHistory* h = RequireHistory(ctx);
    if (!h) return ctx.History() ? kExitIoError : kExitUsage;
    const std::string id = history::UniqueIdText(*device);
    if (!CanList(ctx, *h, id)) return kExitIoError;
    const auto record = FindRecord(ctx, *h, id, invocation.Value("ENTRY"));
    if (!record) return kExitRefused;
    if (const std::string why = history::RestoreRefusal(*record, *device); !why.empty()) {
        ctx.err << "quillon-cli: " << Printable(why) << "; nothing was written\n";
        return kExitRefused;
    }
    ConfigBlock block;
    block.Assign(record->block.data(), record->block.size());
    ctx.out << "Restoring " << Printable(history::RestoredBlockText(*record)) << '\n';
    if (invocation.Given("--dry-run")) {
        // The change list stands on the block as read.
        ctx.out << "Would change:\n";
        if (PrintBlockChanges(ctx.out, invocation.block, block) == 0)
            ctx.out << "  nothing: the bridge already holds this block\n";
        ctx.out << "Dry run: nothing was written.\n";
        return kExitOk;
    }
    CliPrompt prompt(ctx, invocation.Given("--yes"));
    return WriteBlock(ctx, *device, block, prompt, "restore",
                      [&prompt] { return prompt.Confirm("Write this block to the bridge?"); });
}

int CheckRestoreArguments(CommandInvocation& invocation) {
    return invocation.NamesSomething("ENTRY", "Name an entry of history, or leave it out for the newest.")
               ? kExitOk
               : kExitUsage;
}

}  // namespace quillon::cli
