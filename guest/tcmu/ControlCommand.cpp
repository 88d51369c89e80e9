// SPDX-License-Identifier: MIT
#include "guest/tcmu/ControlCommand.h"

#include <sstream>
#include <vector>

namespace quillon::guest {

// Splitting on whitespace ignores extra blanks around words, but a bridge name containing a blank
// can't be given. `error` is written only on refusal, so it keeps its old text on success.
std::optional<ControlCommand> ParseControlCommand(const std::string& line, std::string* error) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    auto fail = [&](const std::string& why) -> std::optional<ControlCommand> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (words.empty()) return fail("empty line");

    ControlCommand c;
    const std::string& verb = words[0];
    // Returns before the two-word check below, leaving `bridge` empty.
    if (verb == "stop") {
        if (words.size() != 1) return fail("stop takes no argument");
        c.verb = ControlCommand::Verb::Stop;
        return c;
    }
    if (verb == "stall") {
        c.verb = ControlCommand::Verb::Stall;
    } else if (verb == "resume") {
        c.verb = ControlCommand::Verb::Resume;
    } else if (verb == "power-cycle") {
        c.verb = ControlCommand::Verb::PowerCycle;
    } else {
        return fail("unknown command '" + verb + "'");
    }
    // Counts the verb too: "stall a b" has three words and is refused. Whether the named bridge
    // exists is not checked here.
    if (words.size() != 2) return fail(verb + " takes one bridge name or 'all'");
    c.bridge = words[1];
    return c;
}

}  // namespace quillon::guest
