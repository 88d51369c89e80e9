// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace quillon::guest {

// One line of the handler's control channel, so a test can change the bridges' behaviour while
// the kernel holds their LUNs:
//   stall NAME|all        stop answering the bridge's LUNs (the kernel's commands time out)
//   resume NAME|all       answer again, starting with what queued up meanwhile
//   power-cycle NAME|all  let a downloaded firmware take effect
//   stop                  remove the LUNs and exit
struct ControlCommand {
    enum class Verb { Stall, Resume, PowerCycle, Stop };
    Verb verb = Verb::Stop;
    std::string bridge;  // a bridge name, or "all"; empty for stop

    bool Matches(const std::string& name) const { return bridge == "all" || bridge == name; }
};

// Empty for a line that is not a command (blank lines included); `error` says why.
std::optional<ControlCommand> ParseControlCommand(const std::string& line, std::string* error = nullptr);

}  // namespace quillon::guest
