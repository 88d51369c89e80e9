// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "cli/CliContext.h"
#include "cli/CommandInvocation.h"
#include "cli/CommandTable.h"
#include "cli/LineNames.h"
#include "cli/MessageLog.h"

namespace quillon::cli {

// Puts the command table into a CLI11 App and runs the command a parse chose: the steps every
// command takes in the same order (its argument checks; the bridge looked up after the scan,
// the scan's notes first; its trusted block; --expect-id), then its function. The confirmation
// is the function's, through a prompt that --yes answers (it comes after the change list).
//
// A command goes into the App, with its options, only when the line names it (LineNames): a
// parse can only choose a command whose words it is given. AddAll adds the others.
class CommandRunner {
  public:
    CommandRunner(CLI::App& app, CliContext& ctx, const LineNames& line);

    // Adds the commands not added yet (for what looks at every command's options).
    void AddAll();

    // The names of the top-level commands, in the table's order.
    std::vector<std::string> Names() const;
    // Whether the command parsed only reads (no scenario lock is needed).
    bool OnlyReads() const;
    // The chosen command's status; kExitUsage when none was chosen. With --json, the one object
    // of its output, with what `log` kept of stderr as its messages.
    int Run(MessageLog& log);

  private:
    struct Entry {
        const Command* command;
        CLI::App* app;
        std::unique_ptr<CommandInvocation> invocation;
        std::vector<std::pair<std::string, CLI::Option*>> options;
    };
    void Add(const Command& command);
    int Steps(Entry& entry);
    Entry* Chosen();
    const Entry* Chosen() const;

    CLI::App& app_;
    CliContext& ctx_;
    std::vector<const Command*> added_;
    std::vector<Entry> entries_;
    std::vector<CLI::App*> groups_;
};

}  // namespace quillon::cli
