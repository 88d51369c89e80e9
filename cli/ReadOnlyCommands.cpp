// SPDX-License-Identifier: MIT
#include "cli/ReadOnlyCommands.h"

#include <string>

namespace quillon::cli {

namespace {

// get_subcommand throws for a name the command does not have; here that simply counts as not
// parsed.
bool Parsed(const CLI::App& command, const char* sub) {
    const CLI::App* s = nullptr;
    try {
        s = command.get_subcommand(sub);
    } catch (const CLI::OptionNotFound&) {
        return false;
    }
    return s && s->parsed();
}

// False also for a command that never defined the option, where count throws.
bool Given(const CLI::App& command, const char* option) {
    try {
        return command.count(option) > 0;
    } catch (const CLI::OptionNotFound&) {
        return false;
    }
}

}  // namespace

// Without a filter, get_subcommands lists the parsed ones. The first decides, as each path through
// the loop body returns.
bool CommandOnlyReads(const CLI::App& app) {
    for (const CLI::App* c : app.get_subcommands()) {
        const std::string name = c->get_name();
        if (name == "list" || name == "show" || name == "history") return true;
        if (name == "firmware") return Given(*c, "--check");
        if (name == "config") {
            if (Parsed(*c, "save")) return true;
            // The --dry-run belongs to "load", not to "config", so it is looked up there.
            const CLI::App* load = Parsed(*c, "load") ? c->get_subcommand("load") : nullptr;
            return load && Given(*load, "--dry-run");
        }
        return Given(*c, "--dry-run");
    }
    return false;
}

}  // namespace quillon::cli
