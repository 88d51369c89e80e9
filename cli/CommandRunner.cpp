// SPDX-License-Identifier: MIT
#include "cli/CommandRunner.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "cli/BridgeWrite.h"
#include "cli/DeviceSelector.h"
#include "cli/ExitCode.h"
#include "cli/ExportText.h"
#include "common/TextFormat.h"

namespace quillon::cli {
namespace {

CLI::Validator ExpectIdValidator() {
    return CLI::Validator(
        [](std::string& id) -> std::string {
            // The parser names the option before it.
            return IsUniqueIdText(id) ? "" : "takes a unique id of 16 hex digits (see list), not " + id;
        },
        "");
}

// The one object of a --json output: what the command found, the format's version, every note
// and error it said on stderr, and when it failed, why.
void PrintJson(CliContext& ctx, const CommandInvocation& invocation, int status, const MessageLog& log) {
    // Works on a copy. The members set below replace any the command stored under the same names.
    nlohmann::json object = invocation.json;
    object["formatVersion"] = kJsonFormatVersion;
    object["messages"] = log.Messages(status != kExitOk);
    if (status != kExitOk) {
        // The command's own reason comes first; without one, the first non-empty error message is
        // taken. With neither, the text stays empty.
        std::string text = invocation.failure;
        for (const auto& m : object["messages"])
            if (text.empty() && m["severity"] == "error") text = m["text"].get<std::string>();
        object["error"] = {{"exitStatus", status}, {"text", text}};
    }
    // Texts are a bridge's 8-bit characters, not necessarily UTF-8; a byte that is not UTF-8
    // shows as U+FFFD rather than ending the output.
    ctx.out << object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

CommandRunner::CommandRunner(CLI::App& app, CliContext& ctx, const LineNames& line) : app_(app), ctx_(ctx) {
    // A group comes before its commands in the table, so it is there when they are added.
    for (const Command& command : CommandTable())
        if (line.NamesCommand(command.name)) Add(command);
}

void CommandRunner::AddAll() {
    for (const Command& command : CommandTable())
        if (std::find(added_.begin(), added_.end(), &command) == added_.end()) Add(command);
}

void CommandRunner::Add(const Command& command) {
    added_.push_back(&command);
    const std::string_view name = command.name;
    const auto space = name.find(' ');
    CLI::App* parent = &app_;
    std::string own(name);
    if (space != std::string_view::npos) {
        const std::string group(name.substr(0, space));
        parent = *std::find_if(groups_.begin(), groups_.end(),
                               [&group](const CLI::App* g) { return g->get_name() == group; });
        own = std::string(name.substr(space + 1));
    }
    CLI::App* cmd = parent->add_subcommand(own, command.summary);
    if (!command.run) {
        // A group: one of its commands must follow.
        cmd->require_subcommand(1);
        groups_.push_back(cmd);
        return;
    }
    // A command's own footer (its usage lines) comes before the exit statuses every help ends with.
    if (command.footer) cmd->footer(std::string(command.footer) + "\n\n" + kExitStatusHelp);
    Entry entry{&command, cmd, std::make_unique<CommandInvocation>(ctx_), {}};
    CommandInvocation& invocation = *entry.invocation;
    for (const CommandOption& o : command.options) {
        const std::string key = o.Positional() ? o.names : LongName(o);
        CLI::Option* added = nullptr;
        if (key == "--expect-id") {
            added = cmd->add_option(o.names, ctx_.expectId, o.help)->check(ExpectIdValidator());
        } else if (key == "--accept-bad-checksum") {
            added = cmd->add_flag(o.names, ctx_.acceptBadChecksum, o.help);
        } else if (o.value) {
            added = cmd->add_option(o.names, invocation.values[key], o.help);
        } else {
            added = cmd->add_flag(o.names)->description(o.help);
        }
        if (o.required) added->required();
        entry.options.emplace_back(key, added);
    }
    // Exclusions name options of the same command, so they are set once all are added.
    for (const CommandOption& o : command.options) {
        if (!o.excludes) continue;
        cmd->get_option(LongName(o))->excludes(cmd->get_option(o.excludes));
    }
    entries_.push_back(std::move(entry));
}

std::vector<std::string> CommandRunner::Names() const {
    std::vector<std::string> names;
    for (const Command& command : CommandTable()) {
        const std::string name = command.name;
        if (name.find(' ') == std::string::npos) names.push_back(name);
    }
    return names;
}

// Groups have no entry, so for "config load" this finds the entry of "load", although CLI11 marks
// the group as parsed too.
CommandRunner::Entry* CommandRunner::Chosen() {
    for (Entry& e : entries_)
        if (e.app->parsed()) return &e;
    return nullptr;
}

const CommandRunner::Entry* CommandRunner::Chosen() const {
    return const_cast<CommandRunner*>(this)->Chosen();
}

bool CommandRunner::OnlyReads() const {
    const Entry* e = Chosen();
    if (!e) return false;
    if (!(e->command->needs & kWrites)) return true;
    return e->command->readsOnlyWith && e->app->count(e->command->readsOnlyWith) > 0;
}

int CommandRunner::Run(MessageLog& log) {
    Entry* e = Chosen();
    if (!e) return kExitUsage;
    for (const auto& [key, option] : e->options)
        if (option->count() > 0) e->invocation->given.insert(key);
    const bool json = e->invocation->Given("--json");
    if (json) log.Keep();
    const int status = Steps(*e);
    if (json) PrintJson(ctx_, *e->invocation, status, log);
    if (e->invocation->Given("--export")) {
        if (status == kExitOk) ctx_.out << ExportText(e->invocation->json);
        if (!e->invocation->failure.empty()) ctx_.err << "quillon-cli: " << e->invocation->failure << '\n';
    }
    return status;
}

int CommandRunner::Steps(Entry& entry) {
    Entry* e = &entry;
    const Command& command = *e->command;
    CommandInvocation& invocation = *e->invocation;
    if (command.check) {
        if (const int status = command.check(invocation); status != kExitOk) {
            // A usage error of the command's own checks points at its help, as the parser's do.
            if (status == kExitUsage)
                ctx_.err << "Run quillon-cli " << command.name << " --help for more information.\n";
            return status;
        }
    }
    // A command whose DEVICE may be left out (firmware --check FILE) looks up none then.
    if ((command.needs & kNeedsBridge) && invocation.Given("DEVICE")) {
        int status = kExitOk;
        invocation.device = LookUpDevice(ctx_, invocation.Value("DEVICE"), status);
        if (!invocation.device) return status;
        const CQuillonDoc& doc = ctx_.Document();
        for (int i = 0; i < doc.DeviceCount(); ++i)
            if (doc.GetDevice(static_cast<std::uint8_t>(i)) == invocation.device) invocation.index = i;
        if ((command.needs & kNeedsTrustedBlock) && !TrustedBlock(ctx_, *invocation.device, invocation.block))
            return kExitIoError;
        if (command.needs & kTakesExpectId) {
            if (const int status = CheckExpectedId(ctx_, *invocation.device); status != kExitOk)
                return status;
        }
    }
    return command.run(invocation);
}

}  // namespace quillon::cli
