// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/CommandInvocation.h"

namespace quillon::cli {

// How a shell completes a word: what `--help` cannot say but completion needs.
enum class Completion {
    Nothing,       // a number or an id: nothing is offered
    Device,        // a bridge found by a scan of FireWire-attached units (or the simulated set)
    File,          // any file
    FirmwareFile,  // *.upd
    Folder,        // a scenario folder
    Words,         // one of `words`
};

// An argument or an option of a command, or a global option: CLI11's spelling of its names
// ("-y,--yes"; a positional has no "-"), the value it takes (none for a flag), its help.
struct CommandOption {
    const char* names;
    const char* value;  // "SECONDS"; nullptr for a flag
    const char* help;
    bool required = false;
    Completion completes = Completion::Nothing;
    const char* words = nullptr;     // the values offered, space-separated (Completion::Words)
    const char* excludes = nullptr;  // an option of the same command it cannot stand with

    bool Positional() const { return names[0] != '-'; }
};

// The version of every --json output's format (docs/cli.md): raised when a member changes its
// meaning or goes away, not when one is added.
constexpr int kJsonFormatVersion = 1;

// What the runner does for a command before its function, in this order.
enum Need : unsigned {
    kNeedsBridge = 1u << 0,        // DEVICE looked up after the scan, the scan's notes said first
    kNeedsTrustedBlock = 1u << 1,  // the bridge's block read whole, else refused with the reason
    kTakesExpectId = 1u << 2,      // --expect-id checked (and an index after an unclear scan refused)
    kWrites = 1u << 3,             // changes a bridge or a scenario: the scenario folder is locked
};

// One command: its words ("config load" is the group "config" and its command "load"), what
// `--help` says of it, its arguments and options in `--help`'s order, what the runner does
// before its function, and the function. A group has no function and no options.
struct Command {
    const char* name;
    const char* summary;
    std::span<const CommandOption> options;
    unsigned needs = 0;
    int (*run)(CommandInvocation&) = nullptr;
    // Checks of the arguments alone, before anything is scanned: kExitOk or the status to end with.
    int (*check)(CommandInvocation&) = nullptr;
    // The option under which a command that writes only reads ("--dry-run", "--check").
    const char* readsOnlyWith = nullptr;
    const char* footer = nullptr;   // below the command's options in its --help
    const char* manText = nullptr;  // more for the man page, after the summary (roff)
};

// -V,--version; and -h,--help, CLI11's own, named so the documents name it too.
extern const CommandOption kVersionOption;
extern const CommandOption kHelpOption;

// Every command, in --help's order; a group before its commands.
std::span<const Command> CommandTable();

// The options that stand before or after any command, in --help's order.
std::span<const CommandOption> GlobalOptions();

// The commands of a group ("save", "load" of "config"); none for a word that is no group.
std::vector<std::string> GroupMembers(const std::string& group);

// An option's long name ("--yes" of "-y,--yes"), by which a command's function asks for it.
std::string LongName(const CommandOption& option);

}  // namespace quillon::cli
