// SPDX-License-Identifier: MIT
// What a command line can name: the parser is given only those commands and options, so a word
// the rule misses would be refused as unknown although the tool knows it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/LineNames.h"

namespace quillon::cli {
namespace {

struct Case {
    std::vector<std::string> args;  // after the program's name
    const char* what;               // a command ("config save") or an option's names ("-v,--verbose")
    bool named;
};

LineNames Line(const std::vector<std::string>& args, std::vector<const char*>& argv) {
    argv = {"quillon-cli"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return LineNames(static_cast<int>(argv.size()), argv.data());
}

TEST(LineNames, NamesWhatTheParserCanChoose) {
    const Case cases[] = {
        {{"list"}, "list", true},
        {{"list"}, "show", false},
        {{"config", "save", "0", "f.txt"}, "config save", true},
        {{"config", "save", "0", "f.txt"}, "config load", false},
        {{"list", "save"}, "config save", false},
        {{"list"}, "-v,--verbose", false},
        {{"list", "--verbose"}, "-v,--verbose", true},
        {{"-v", "list"}, "-v,--verbose", true},
        {{"list", "-yv"}, "-v,--verbose", true},  // short flags in one word
        {{"list", "--verbosely"}, "-v,--verbose", false},
        {{"--simulate=dir", "list"}, "--simulate", true},
        {{"--sysfs-root", "/s", "list"}, "--sysfs-root", true},
        {{"list", "--json"}, "--json", true},
        {{"list", "--", "-v"}, "-v,--verbose", true},  // a positional to CLI11, named all the same
        // Help lists everything, and a line naming no command gets everything for its error.
        {{"list", "--help"}, "show", true},
        {{"list", "-vh"}, "--no-history", true},
        {{"lst"}, "-v,--verbose", true},
        {{}, "config save", true},
        // After "--", "-h" is a word, not a request for help.
        {{"list", "--", "-h"}, "show", false},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv;
        const LineNames line = Line(c.args, argv);
        const std::string what = c.what;
        const bool named = what[0] == '-' ? line.MayName(what) : line.NamesCommand(what);
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        EXPECT_EQ(named, c.named) << "quillon-cli" << shown << ": " << what;
    }
}

}  // namespace
}  // namespace quillon::cli
