// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "guest/tcmu/ControlCommand.h"

namespace quillon::guest {
namespace {

TEST(ControlCommand, ParsesTheFourVerbs) {
    using V = ControlCommand::Verb;
    // The padded case has blanks at both ends, a run of them in the middle and a carriage return,
    // none of which may end up in the bridge name. "stop" leaves the name empty.
    const std::tuple<std::string, V, std::string> cases[] = {
        {"stall dvd-writer", V::Stall, "dvd-writer"},
        {"  resume   all \r", V::Resume, "all"},
        {"power-cycle desk-drive", V::PowerCycle, "desk-drive"},
        {"stop", V::Stop, ""},
    };
    for (const auto& [line, verb, bridge] : cases) {
        const auto c = ParseControlCommand(line);
        // Ends the test before a refused line's empty result is dereferenced below.
        ASSERT_TRUE(c) << line;
        EXPECT_EQ(c->verb, verb) << line;
        EXPECT_EQ(c->bridge, bridge) << line;
    }
}

TEST(ControlCommand, RefusesWhatItDoesNotKnowAndSaysWhy) {
    // Extra words are refused, not dropped: "stop now" fails although "stop" alone is valid.
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty line"},
        {"stall", "stall takes one bridge name or 'all'"},
        {"resume a b", "resume takes one bridge name or 'all'"},
        {"stop now", "stop takes no argument"},
        {"unplug a", "unknown command 'unplug'"},
    };
    for (const auto& [line, why] : cases) {
        // A fresh string for each case, so an earlier message cannot satisfy a later comparison.
        std::string error;
        EXPECT_FALSE(ParseControlCommand(line, &error)) << line;
        EXPECT_EQ(error, why) << line;
    }
}

// "all" is parsed into the same bridge field as a name, so Matches has to treat it as a wildcard.
TEST(ControlCommand, AllMatchesEveryBridge) {
    const auto all = ParseControlCommand("stall all");
    const auto one = ParseControlCommand("stall tape-unit");
    EXPECT_TRUE(all->Matches("desk-drive"));
    EXPECT_TRUE(one->Matches("tape-unit"));
    EXPECT_FALSE(one->Matches("desk-drive"));
}

}  // namespace
}  // namespace quillon::guest
