// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "cli/CliContext.h"
#include "config/ConfigBlock.h"
#include "device/BridgeDevice.h"

namespace quillon::cli {

// What a command's function is handed by the runner: what was typed, and what the runner's
// steps found (the bridge, its trusted block).
struct CommandInvocation {
    explicit CommandInvocation(CliContext& ctx) : ctx(ctx) {}

    CliContext& ctx;
    BridgeDevice* device = nullptr;  // the bridge DEVICE names, when the command needs one
    ConfigBlock block;               // its block as read, when the command needs a trusted one
    int index = -1;                  // the bridge's place in the list

    // By an argument's name ("DEVICE") or an option's long name ("--type").
    bool Given(const std::string& name) const { return given.count(name) > 0; }
    std::string Value(const std::string& name) const {
        const auto v = values.find(name);
        return v == values.end() ? std::string() : v->second;
    }
    // --json or --export: the command fills `json` and prints nothing itself.
    bool Structured() const { return Given("--json") || Given("--export"); }
    std::optional<std::string> Optional(const std::string& name) const {
        if (!Given(name)) return std::nullopt;
        return Value(name);
    }
    // An argument given as an empty word ('' in a shell, an unset variable) names nothing: a
    // usage error, never taken for the argument left out. Says so ("the FILE named is empty")
    // with `hint` below it, and is false then. `shown` names an option's value ("FILE").
    bool NamesSomething(const std::string& name, const char* hint, const char* shown = nullptr) const {
        if (!Given(name) || !Value(name).empty()) return true;
        ctx.err << "quillon-cli: the " << (shown ? shown : name.c_str()) << " named is empty\n"
                << hint << '\n';
        return false;
    }

    std::map<std::string, std::string> values;  // filled by the parser
    std::set<std::string> given;                // filled by the runner after the parse
    // What a command's check read before the scan, for its function (config load's file).
    std::string input;
    // With --json: what the command found, the members of the one object the runner prints (with
    // formatVersion, messages and, when the command failed, error).
    nlohmann::json json = nlohmann::json::object();
    // Why the command failed, when it said nothing on stderr (list --json with no bridge).
    std::string failure;
};

}  // namespace quillon::cli
