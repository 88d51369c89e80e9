// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/UsageOptions.h"
#include "ui/app/CommandLine.h"

namespace quillon::ui {
namespace {

// Feeds argument lists to the command line parser and checks the options it returns, the wording
// of its errors and the text printed for help and version. ParseCommandLine gives back options
// together with an error that is empty on success. AnswerInformationOptions is the separate early
// step that either writes an answer and returns an exit status, or writes nothing and lets the
// program go on. The usage text is also run back through the parser, so that the two cannot drift
// apart unnoticed.
struct ParseCase {
    std::vector<std::string> arguments;
    bool help;
    std::optional<std::string> simulate;
    std::optional<std::string> renderDir;
    bool error;
};

TEST(CommandLineTest, ReadsTheOptionsAndIgnoresFileNames) {
    using std::nullopt;
    // clang-format off
    const ParseCase cases[] = {
        {{},                                        false, nullopt,  nullopt,  false},
        {{"bridges.cfg"},                           false, nullopt,  nullopt,  false},
        {{"--simulate"},                            false, "",       nullopt,  false},
        {{"--simulate=/tmp/s"},                     false, "/tmp/s", nullopt,  false},
        {{"--simulate", "notes.txt"},               false, "",       nullopt,  false},
        {{"--render-windows", "out", "--simulate"}, false, "",       "out",    false},
        {{"--render-windows=out"},                  false, nullopt,  "out",    false},
        {{"-h"},                                    true,  nullopt,  nullopt,  false},
        {{"--help"},                                true,  nullopt,  nullopt,  false},
        {{"-"},                                     false, nullopt,  nullopt,  false},
        {{"--simulate="},                           false, "",       nullopt,  true},
        {{"--render-windows"},                      false, nullopt,  nullopt,  true},
        {{"--render-windows="},                     false, nullopt,  "",       true},
        {{"--verbose"},                             false, nullopt,  nullopt,  true},
        {{"-x"},                                    false, nullopt,  nullopt,  true},
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        // Joins the words into one line, so a failing row can be told from the others by its
        // trace.
        std::string shown;
        for (const std::string& a : c.arguments) shown += a + " ";
        SCOPED_TRACE(shown);
        const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(!parsed.error.empty(), c.error) << parsed.error;
        // Options count only when the line was accepted. For a refused line the test stops at the
        // error, so the option columns of those rows are not compared.
        if (c.error) continue;
        EXPECT_EQ(parsed.options.help, c.help);
        // The optional keeps two cases apart: no value means that --simulate was not given, while
        // an empty string means it was given without a folder.
        EXPECT_EQ(parsed.options.simulate, c.simulate);
        EXPECT_EQ(parsed.options.renderDir, c.renderDir);
    }
}

// The first word that cannot be taken is named as written, whatever follows it; spellings a
// general parser would take ("--", "--h", "-hh") are no options here.
TEST(CommandLineTest, TheFirstRefusedWordIsNamed) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--verbose"}, "unknown option --verbose"},
        {{"-x"}, "unknown option -x"},
        {{"-hx"}, "unknown option -hx"},
        {{"-hh"}, "unknown option -hh"},
        {{"--h"}, "unknown option --h"},
        {{"--"}, "unknown option --"},
        {{"--help=yes"}, "unknown option --help=yes"},
        {{"--simulate="}, "--simulate= needs a folder"},
        {{"--render-windows"}, "--render-windows needs a folder"},
        {{"--render-windows="}, "--render-windows= needs a folder"},
        {{"file.txt", "--verbose", "--simulate="}, "unknown option --verbose"},
        {{"--simulate=", "--verbose"}, "--simulate= needs a folder"},
    };
    for (const auto& c : cases) {
        // Needs at least one argument in each row, since front() on an empty vector is undefined.
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(ParseCommandLine(c.arguments).error, c.error);
    }
}

// A folder after --render-windows is taken whatever it looks like; the last of several options
// counts, --simulate's two forms alike.
TEST(CommandLineTest, ValuesAreTakenAsWrittenAndTheLastCounts) {
    // The word after --render-windows is its value even when it starts with a dash, so it is not
    // reported as an unknown option.
    EXPECT_EQ(ParseCommandLine({"--render-windows", "-x"}).options.renderDir, "-x");
    // Both spellings write to the same option, so "b" replaces "a".
    EXPECT_EQ(ParseCommandLine({"--render-windows", "a", "--render-windows=b"}).options.renderDir, "b");
    // The single byte E9 is not valid UTF-8. A folder name may hold such bytes, so the parser has
    // to pass them on without converting them.
    EXPECT_EQ(ParseCommandLine({"--render-windows", "caf\xe9"}).options.renderDir, "caf\xe9");
    // The later bare form puts the value back to an empty string instead of keeping the earlier
    // folder.
    EXPECT_EQ(ParseCommandLine({"--simulate=/a", "--simulate"}).options.simulate, "");
    EXPECT_EQ(ParseCommandLine({"--simulate", "--simulate=/a"}).options.simulate, "/a");
}

TEST(CommandLineTest, QuitAfterFirstPaintIsOnlyOnWhenAsked) {
    EXPECT_FALSE(ParseCommandLine({"--simulate"}).options.quitAfterFirstPaint);
    const ParsedCommandLine parsed = ParseCommandLine({"--simulate", "--quit-after-first-paint"});
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_TRUE(parsed.options.quitAfterFirstPaint);
}

TEST(CommandLineTest, VersionFirewireOnlyAndTheHomeFolder) {
    EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
    EXPECT_FALSE(ParseCommandLine({}).options.version);
    EXPECT_TRUE(ParseCommandLine({"--firewire-only"}).options.firewireOnly);
    EXPECT_FALSE(ParseCommandLine({"--simulate"}).options.firewireOnly);

    // Without a home folder there is nothing to expand, so the two tilde checks are skipped after
    // the others have run.
    const char* home = std::getenv("HOME");
    if (!home || !*home) GTEST_SKIP() << "no home folder";
    // The leading ~ gives way to HOME: with HOME at /home/u the result would be /home/u/bridges.
    EXPECT_EQ(ParseCommandLine({"--simulate=~/bridges"}).options.simulate, std::string(home) + "/bridges");
    // A tilde followed by a name is not looked up and stays as written.
    EXPECT_EQ(ParseCommandLine({"--simulate=~other/b"}).options.simulate, "~other/b");
}

// The usage lists the options the parser takes, each with a value where it needs one.
TEST(CommandLineTest, TheUsageListsEveryOptionTaken) {
    const std::set<std::string> listed = test::OptionsListedIn(UsageText());
    // Guards the loop below: if the usage yielded no options at all, the loop would pass without
    // checking anything.
    EXPECT_TRUE(listed.count("--render-windows"));
    for (const std::string& option : listed) {
        std::vector<std::string> arguments{option};
        // This option takes the next word as its folder and is refused without one, so it gets a
        // value here.
        if (option == "--render-windows") arguments.push_back("out");
        EXPECT_EQ(ParseCommandLine(arguments).error, "") << option;
    }
}

}  // namespace
}  // namespace quillon::ui

namespace quillon::ui {
namespace {

// The one answer to --help and --version, for every entry of the program: wherever they stand,
// whatever else is given (an option only Qt knows, one nobody knows), and the first of them wins.
TEST(CommandLineTest, HelpAndVersionAreAnsweredBeforeAnythingElse) {
    const std::string usage = UsageText();
    const struct {
        std::vector<std::string> arguments;
        // No value means that nothing was asked that ends the program, and the start goes on.
        std::optional<int> status;
        bool usage;  // else the version line
    } cases[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{"--version"}, 0, false},
        {{"--simulate", "-platform", "offscreen", "--help"}, 0, true},
        {{"--frobnicate", "--version"}, 0, false},
        {{"--version", "--help"}, 0, false},
        {{"--simulate"}, std::nullopt, false},
        {{"--help=yes"}, std::nullopt, false},
        {{}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        // The whole list is searched, so --help counts after words that the parser itself would
        // refuse. With both --version and --help the first one decides.
        EXPECT_EQ(AnswerInformationOptions(c.arguments, out), c.status)
            << ::testing::PrintToString(c.arguments);
        if (!c.status) {
            // When the step does not answer, it must leave the stream untouched, or stray text
            // would precede the normal start.
            EXPECT_EQ(out.str(), "");
        } else if (c.usage) {
            EXPECT_EQ(out.str(), usage);
        } else {
            // rfind with position 0 tests the start of the text alone, so the version behind the
            // name can change without breaking the test.
            EXPECT_EQ(out.str().rfind("quillon ", 0), 0u) << out.str();
            EXPECT_EQ(out.str().back(), '\n');
        }
    }
}

}  // namespace
}  // namespace quillon::ui
