// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/ExitCode.h"
#include "cli/NearestName.h"
#include "common/Version.h"
#include "sim/SimulatedTransport.h"
#include "testkit/SimBridges.h"
#include "tests/cli/ShellRun.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/TempFolder.h"

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;

using CliRun = test::ShellRunResult;

// Runs the command line in process, one call per set of words, and checks what a shell user would
// meet: the exit code, what goes to standard output and what goes to standard error. RunShell
// passes plain words on with no transport, so the cases that need bridges say --simulate
// themselves. Most tests walk a table of typed words and expected text, and Contains serves where
// only part of the output is pinned. The ScenarioFolder fixture points HOME at a temporary folder
// for the cases about simulation folders. The last test calls the name matcher directly, without a
// command line.
CliRun RunShell(const std::vector<const char*>& args) {
    return test::RunAsShell({args.begin(), args.end()});
}

// A plain byte search, case included. An empty part is found in any text, so a caller whose part
// may be empty has to check that first.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ShellConventions, VersionNamesTheProjectVersionCommitAndLicence) {
    const CliRun r = RunShell({"--version"});
    EXPECT_EQ(RunShell({"-V"}).out, r.out);
    EXPECT_EQ(r.code, kExitOk);
    // rfind with position 0 can match only at index 0, so this asks whether the output starts with
    // the text. The other rfind(..., 0) checks below work the same way.
    EXPECT_EQ(r.out.rfind(std::string("quillon-cli ") + kVersion, 0), 0u) << r.out;
    // The commit may be empty, and then there is nothing to look for: searching for an empty
    // string would pass whatever was printed.
    if (*kGitCommit) {
        EXPECT_TRUE(Contains(r.out, kGitCommit)) << r.out;
    }
    EXPECT_TRUE(Contains(r.out, "MIT License")) << r.out;
    EXPECT_TRUE(Contains(r.out, "THIRD-PARTY-NOTICES")) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST(ShellConventions, AloneItPrintsAShortUsage) {
    const CliRun r = RunShell({});
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.err.rfind("Usage: quillon-cli ", 0), 0u) << r.err;
    // Counts line ends, so at most 11 lines pass.
    EXPECT_LT(std::count(r.err.begin(), r.err.end(), '\n'), 12) << "short: " << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(ShellConventions, GlobalOptionsStandAnywhere) {
    // Each row needs at least three words, because the trace message in the loop reads line[0] to
    // line[2].
    const std::vector<std::vector<const char*>> lines = {
        {"-v", "--simulate", "list"},
        {"--simulate", "list", "-v"},
        {"list", "-v", "--simulate"},
        {"list", "--simulate", "--verbose", "--json"},
    };
    for (const auto& line : lines) {
        const CliRun r = RunShell(line);
        SCOPED_TRACE(line[0] + std::string(" ") + line[1] + " " + line[2]);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        // The trace belongs on standard error, so -v leaves the list on standard output as it was,
        // also with --json.
        EXPECT_TRUE(Contains(r.err, "open ")) << "-v traces the commands: " << r.err;
        EXPECT_TRUE(Contains(r.out, "Tevano")) << r.out;
    }
}

TEST(ShellConventions, AnUnknownCommandIsNamedWithTheNearestOne) {
    // The rows cover swapped letters (shwo), a missing one (lst) and a difference of case alone
    // (RAID). The last two must get no suggestion at all.
    const struct {
        const char* typed;
        const char* nearest;  // empty: too far from every command
    } cases[] = {{"lst", "list"},  {"shwo", "show"}, {"frimware", "firmware"}, {"conifg", "config"},
                 {"RAID", "raid"}, {"xyzzy", ""},    {"install", ""}};
    for (const auto& c : cases) {
        // The word follows --simulate directly, yet must be reported as a command and not taken
        // for a scenario folder.
        const CliRun r = RunShell({"--simulate", c.typed});
        EXPECT_EQ(r.code, kExitUsage) << c.typed;
        EXPECT_EQ(r.err.rfind(std::string("quillon-cli: unknown command \"") + c.typed + "\"", 0), 0u)
            << r.err;
        if (*c.nearest) {
            EXPECT_TRUE(Contains(r.err, std::string("did you mean \"") + c.nearest + "\"?")) << r.err;
        } else {
            EXPECT_FALSE(Contains(r.err, "did you mean")) << r.err;
        }
    }
}

TEST(ShellConventions, UsageErrorsCarryThePrefix) {
    const CliRun r = RunShell({"--simulate", "list", "--no-such-option"});
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.err.rfind("quillon-cli: ", 0), 0u) << r.err;
}

// What was typed comes back in a usage error escaped, as a bridge's text does: an escape sequence
// in an argument never reaches the terminal raw.
TEST(ShellConventions, TypedWordsInUsageErrorsAreEscaped) {
    // In a C++ literal \x takes every hex digit that follows, so the next character matters: in
    // "l\x9Bod" the o ends the escape, while a d there would become part of it. The doubled
    // backslash in the expected text stands for the printed characters \x1B.
    const struct {
        std::vector<const char*> words;
        const char* said;
    } cases[] = {
        {{"--simulate", "l\x1B[2Jst"}, "unknown command \"l\\x1B[2Jst\""},
        {{"--simulate", "config", "l\x9Bod"}, "config: unknown command \"l\\x9Bod\""},
        {{"--simulate", "list", "x\x07"}, "x\\x07"},
        {{"--simulate", "set", "0", "wait-time=9", "--expect-id", "\x1B"}, "not \\x1B"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunShell(c.words);
        SCOPED_TRACE(c.said);
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_TRUE(Contains(r.err, c.said)) << r.err;
        // find_first_of looks for any one of the three bytes: BEL, ESC and 0x9B, the single-byte
        // form of ESC [. Finding the escaped text above does not rule out a raw copy elsewhere in
        // the message.
        EXPECT_EQ(r.err.find_first_of("\x07\x1B\x9B"), std::string::npos) << r.err;
    }
}

// An option no command nor the tool knows, on a line without a command, is named as such, with
// the nearest option; it was "A subcommand is required" with a note taking it for a file name.
TEST(ShellConventions, AnUnknownOptionWithoutACommandIsNamed) {
    const struct {
        std::vector<const char*> words;
        const char* said;
    } cases[] = {
        {{"--verison"},
         "quillon-cli: unknown option \"--verison\"; did you mean \"--version\"?\n"
         "Run quillon-cli --help for the options.\n"},
        {{"--simulate", "--no-histroy"},
         "quillon-cli: unknown option \"--no-histroy\"; did you mean \"--no-history\"?\n"
         "Run quillon-cli --help for the options.\n"},
        {{"--simulate", "--frobnicate"},
         "quillon-cli: unknown option \"--frobnicate\"\nRun quillon-cli --help for the options.\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunShell(c.words);
        SCOPED_TRACE(c.said);
        EXPECT_EQ(r.code, kExitUsage);
        // The whole text is compared, so the row without a near option also proves that no
        // suggestion is printed.
        EXPECT_EQ(r.err, c.said);
    }
    // Short flags that stand together are known ones.
    EXPECT_EQ(RunShell({"-vV"}).code, kExitOk);
    // A command's option before any command is no unknown option: a command is missing.
    const CliRun json = RunShell({"--simulate", "--hex"});
    EXPECT_EQ(json.code, kExitUsage);
    EXPECT_EQ(json.err.rfind("quillon-cli: A subcommand is required\n", 0), 0u) << json.err;
}

// An empty word where a file or an entry is named ('' in a shell, an unset variable) names
// nothing: a usage error saying so, nothing scanned, never the default of an argument left out
// (restore's newest record) nor a file without a name.
TEST(ShellConventions, AnEmptyFileOrEntryIsAUsageError) {
    // The messages differ by command: save offers - for standard output, load offers it for
    // standard input, and restore says the entry may be left out. A change of wording in the
    // program has to be repeated here, since the whole text is compared.
    const struct {
        std::vector<const char*> words;
        const char* said;
    } cases[] = {
        {{"--simulate", "config", "save", "0", ""},
         "quillon-cli: the FILE named is empty\nName a file, or - for standard output.\n"
         "Run quillon-cli config save --help for more information.\n"},
        {{"--simulate", "config", "load", "0", ""},
         "quillon-cli: the FILE named is empty\nName a file, or - for standard input.\n"
         "Run quillon-cli config load --help for more information.\n"},
        {{"--simulate", "restore", "0", "", "--yes"},
         "quillon-cli: the ENTRY named is empty\nName an entry of history, or leave it out for the "
         "newest.\nRun quillon-cli restore --help for more information.\n"},
        {{"--simulate", "firmware", "0", "", "--yes"},
         "quillon-cli: the FILE named is empty\nName a firmware image, FILE.upd.\n"
         "Run quillon-cli firmware --help for more information.\n"},
        {{"--simulate", "firmware", "--check", ""},
         "quillon-cli: the FILE named is empty\nName a firmware image, FILE.upd.\n"
         "Run quillon-cli firmware --help for more information.\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunShell(c.words);
        SCOPED_TRACE(c.said);
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(r.out, "");
    }
}

#ifndef _WIN32
// A scenario folder under a temporary home (HOME is how a POSIX shell's ~ is found).
class ScenarioFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // Copied into a string, because the setenv that follows may invalidate the pointer getenv
        // returned.
        if (home) oldHome_ = home;
        ::setenv("HOME", dir.Path().c_str(), 1);
    }
    // Runs before the fixture's members are destroyed, so HOME no longer points at dir when dir
    // goes. HOME belongs to the whole process, and later tests would otherwise inherit it.
    void TearDown() override {
        if (oldHome_) {
            ::setenv("HOME", oldHome_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    test::TempFolder dir;

  private:
    // Empty when HOME was not set at all, which differs from HOME set to an empty string: the
    // first is undone with unsetenv, the second by setting it again.
    std::optional<std::string> oldHome_;
};

// No shell touches these words, so ~ arrives as typed and the program has to expand it. With HOME
// set to dir, ~/bridges and the full path are one folder, which all four rows must reach.
TEST_F(ScenarioFolder, BothSpellingsTakeTheFolderAndTildeIsTheHomeFolder) {
    const std::string folder = (dir.Path() / "bridges").string();
    // A named string, because the table keeps only the c_str() pointer; a temporary would be gone
    // before the loop runs.
    const std::string joined = "--simulate=" + folder;
    const struct {
        std::vector<const char*> args;
    } cases[] = {
        {{"--simulate", folder.c_str(), "list"}},
        {{"--simulate=~/bridges", "list"}},
        {{"--simulate", "~/bridges", "list"}},
        {{"list", joined.c_str()}},
    };
    // The rows share one folder and depend on their order: the first creates it and prints the
    // note, the other three find it there and must stay silent.
    bool first = true;
    for (const auto& c : cases) {
        const CliRun r = RunShell(c.args);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        EXPECT_TRUE(fs::is_directory(folder));
        // Only the run that created the folder says so.
        EXPECT_EQ(Contains(r.err, "note: scenario folder"), first) << r.err;
        first = false;
    }
    EXPECT_FALSE(fs::exists(fs::path("~"))) << "no folder literally named ~";
}

// The counterpart of the test above, where ~/bridges was taken as a folder because it is no
// command name and list came after it. Here list is a command name, and lst has no command after
// it, so both are read as commands.
TEST_F(ScenarioFolder, AfterSimulateACommandNameOrAWordWithoutACommandAfterItIsTheCommand) {
    const CliRun r = RunShell({"--simulate", "list"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // A relative path, so this looks in the working directory, where a folder would appear if the
    // word were taken for one.
    EXPECT_FALSE(fs::exists(fs::path("list")));

    const CliRun typo = RunShell({"--simulate", "lst"});
    EXPECT_EQ(typo.code, kExitUsage);
    EXPECT_TRUE(Contains(typo.err, "did you mean \"list\"?")) << typo.err;
    EXPECT_FALSE(fs::exists(fs::path("lst")));
}

// Only the last part of the path may be created. With typo missing, the run fails with the
// system's reason and leaves neither typo nor bridges behind.
TEST_F(ScenarioFolder, AFolderWhoseParentIsMissingIsNotCreated) {
    const std::string folder = (dir.Path() / "typo" / "bridges").string();
    const std::string option = "--simulate=" + folder;
    const CliRun r = RunShell({option.c_str(), "list"});
    EXPECT_EQ(r.code, kExitIoError);
    EXPECT_EQ(r.err.rfind("quillon-cli: scenario folder " + folder + " cannot be created", 0), 0u) << r.err;
    EXPECT_TRUE(Contains(r.err, ": No such file or directory")) << r.err;
    EXPECT_FALSE(fs::exists(dir.Path() / "typo"));
}

#endif  // _WIN32

TEST(ShellConventions, ShowJsonNamesTheBridge) {
    const CliRun r = RunShell({"--simulate", "show", "0", "--json"});
    // ASSERT stops the test here, as the output of a failed run need not be JSON and parse would
    // throw.
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const nlohmann::json all = nlohmann::json::parse(r.out);
    const nlohmann::json& j = all.at("bridge");
    EXPECT_TRUE(all.at("configuration").contains("VendorID"));
    const CliRun list = RunShell({"--simulate", "list", "--json"});
    // Bridge 0 of show has to be the first entry of list, although the two come from separate
    // runs.
    const nlohmann::json first = nlohmann::json::parse(list.out).at("bridges").at(0);
    for (const char* key : {"chip", "uniqueId", "firmwareVersion", "index", "path"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    // The four values compared must be the same in both runs; index is only required to be present
    // in show.
    for (const char* key : {"chip", "uniqueId", "firmwareVersion", "path"})
        EXPECT_EQ(j[key], first[key]) << key;
}

// An exact name gives itself, and an empty result means nothing was near enough. powercycle lacks
// one character of power-cycle and still matches, while q would need more changes than its own
// length to become any name.
TEST(NearestName, PicksTheClosestOrNone) {
    const std::vector<std::string> names = {"list",   "show",     "set",        "raid",
                                            "config", "firmware", "power-cycle"};
    const struct {
        const char* typed;
        const char* nearest;
    } cases[] = {{"list", "list"},        {"lsit", "list"}, {"st", "set"}, {"powercycle", "power-cycle"},
                 {"firmwre", "firmware"}, {"q", ""},        {"delete", ""}};
    for (const auto& c : cases) EXPECT_EQ(NearestName(c.typed, names), c.nearest) << c.typed;
}

}  // namespace
}  // namespace quillon::cli
