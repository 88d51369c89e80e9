// SPDX-License-Identifier: MIT
// The command table and its runner: every document names what --help names, and every command
// takes the runner's steps in the same order, so none can skip one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/CommandDocs.h"
#include "cli/CommandTable.h"
#include "cli/ExitCode.h"
#include "testkit/SimBridges.h"
#include "tests/cli/ShellRun.h"
#include "tests/cli/SimCli.h"
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/TempFolder.h"

namespace quillon::cli {
namespace {

namespace fs = std::filesystem;
using test::Disk;
using test::MakeBridge;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using LineResult = test::ShellRunResult;
const auto RunLine = test::RunAsShell;

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// What a --help lists: the names of its options ("-y", "--yes") and of its positionals.
struct HelpNames {
    std::set<std::string> options;
    std::vector<std::string> positionals;
};

HelpNames NamesIn(const std::string& help) {
    HelpNames names;
    std::istringstream in(help);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != ' ') {
            section = line;
            continue;
        }
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) continue;
        if (section == "Positionals:") {
            names.positionals.push_back(words[0]);
        } else if (section == "Options:" && words[0][0] == '-') {
            std::istringstream list(words[0]);
            for (std::string n; std::getline(list, n, ',');) names.options.insert(n);
        }
    }
    return names;
}

std::string RoffEscaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// The words of one line as a POSIX shell or zsh reads them, quotes taken away; none when a quote
// is left open.
std::optional<std::vector<std::string>> ShellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) return std::nullopt;
            word += line.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// zsh reads each _arguments line as the option definitions it was written from: a quote in a help text
// ("the block's bytes") or in an action (_files -g '*.upd') neither ends the word early nor
// leaves its quotes out (an unquoted *.upd is a glob zsh expands, or fails on, in the folder).
TEST(CommandTable, ZshReadsEveryArgumentDefinitionWhole) {
    std::istringstream lines(ZshCompletion());
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, 11, "_arguments ") != 0) continue;
        SCOPED_TRACE(line);
        const std::optional<std::vector<std::string>> words = ShellWords(line);
        ASSERT_TRUE(words) << "a quote is left open";
        for (const std::string& w : *words) {
            if (w == "_arguments" || w == "-C" || w == "\\") continue;
            EXPECT_NE(std::string("-:(*1").find(w[0]), std::string::npos) << "no definition: " << w;
            if (Has(w, "_files -g")) {
                EXPECT_TRUE(Has(w, "_files -g '*.upd'")) << w;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

// The man page, bash, zsh and fish name every option and argument the tool's --help lists, for
// the tool and for each command: they are written from the table, and this holds them to what
// the parser really takes.
TEST(CommandTable, ManPageAndCompletionsNameWhatHelpLists) {
    const std::string man = ManGlobalOptions() + ManCommands();
    const std::string bash = BashCompletionTable();
    const std::string zsh = ZshCompletion();
    const std::string fish = FishCompletion();

    const LineResult top = RunLine({"--help"});
    ASSERT_EQ(top.code, kExitOk) << top.err;
    const HelpNames global = NamesIn(top.out);
    ASSERT_TRUE(global.options.count("--simulate")) << top.out;
    for (const std::string& o : global.options) {
        EXPECT_TRUE(Has(man, "\\fB" + RoffEscaped(o) + "\\fR")) << o;
        EXPECT_TRUE(Has(bash, " " + o + " ") || Has(bash, "'" + o + " ") || Has(bash, " " + o + "'")) << o;
        EXPECT_TRUE(Has(zsh, o)) << o;
        const std::string fishName = o.rfind("--", 0) == 0 ? "-l " + o.substr(2) : "-s " + o.substr(1);
        EXPECT_TRUE(Has(fish, fishName + " ")) << o;
    }

    for (const Command& c : CommandTable()) {
        std::vector<std::string> words = SplitWords(c.name);
        words.push_back("--help");
        const LineResult r = RunLine(words);
        ASSERT_EQ(r.code, kExitOk) << c.name << r.err;
        EXPECT_TRUE(Has(r.out, std::string(kExitStatusHelp) + "\n")) << c.name << ":\n" << r.out;
        const HelpNames names = NamesIn(r.out);
        EXPECT_TRUE(Has(zsh, SplitWords(c.name).back())) << c.name;
        std::string fishSummary;  // in fish's quotes
        for (const char* ch = c.summary; *ch; ++ch)
            fishSummary += *ch == '\'' ? std::string("\\'") : std::string(1, *ch);
        EXPECT_TRUE(Has(fish, fishSummary)) << c.name;
        if (!c.run) continue;
        // The man page's entry for this command: from its name to the next entry.
        const std::size_t at = man.find(".TP\n\\fB" + RoffEscaped(c.name) + "\\fR");
        ASSERT_NE(at, std::string::npos) << c.name;
        const std::string entry = man.substr(at, man.find(".RE\n", at) - at);
        for (const std::string& o : names.options) {
            if (o == "-h" || o == "--help") continue;
            EXPECT_TRUE(Has(entry, "\\fB" + RoffEscaped(o) + "\\fR")) << c.name << " " << o;
            EXPECT_TRUE(Has(bash, o)) << c.name << " " << o;
            EXPECT_TRUE(Has(zsh, o)) << c.name << " " << o;
        }
        EXPECT_TRUE(Has(entry, RoffEscaped(c.summary))) << c.name;
        std::size_t described = 0;
        for (std::size_t p = entry.find(".TP\n\\fI"); p != std::string::npos;
             p = entry.find(".TP\n\\fI", p + 1))
            ++described;
        EXPECT_EQ(described, names.positionals.size()) << c.name;
        // One completion kind for each argument, in order.
        std::size_t bars = 0;
        const std::size_t row = bash.find("declare -gA _quillon_cli_arguments=(");
        const std::size_t key = bash.find("['" + std::string(c.name) + "']='", row);
        ASSERT_NE(key, std::string::npos) << c.name;
        const std::size_t from = key + std::string(c.name).size() + 6;
        const std::string value = bash.substr(from, bash.find('\'', from) - from);
        for (char ch : value) bars += ch == '|';
        EXPECT_EQ(names.positionals.size(), value.empty() ? 0 : bars + 1) << c.name << ": " << value;
    }
}

// Every command that changes a bridge, with what it needs beside the bridge.
class ChangingCommands : public ::testing::Test {
  protected:
    ChangingCommands() : cli_({MakeBridge("a", {Disk(0)}, 1), MakeBridge("b", {Disk(1)}, 2)}) {
        cli_.history = folder_.Path() / "history";
        file_ = (folder_.Path() / "c.txt").string();
        std::ofstream(file_) << "[Hardware Control]\nStartup Wait Time=12\n";
        image_ = (folder_.Path() / "new.upd").string();
        const auto bytes = test::MakeImage(4096, 4096, 9, 0);
        std::ofstream(image_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 4096);
        // A record for restore.
        EXPECT_EQ(cli_({"set", "0", "wait-time=9"}).code, kExitOk);
    }

    struct Case {
        std::vector<const char*> words;
        bool needsBlock;
        bool takesDryRun;
    };
    std::vector<Case> Cases() const {
        return {
            {{"config", "load", "0", file_.c_str()}, true, true},
            {{"set", "0", "wait-time=11"}, true, true},
            {{"raid", "0", "--type", "span", "--drives", "2", "--order", "c0-master,c1-master"}, true, true},
            {{"restore", "0", "--yes"}, true, true},
            {{"firmware", "0", image_.c_str(), "--yes"}, false, false},
        };
    }

    test::TempFolder folder_;
    test::SimCli cli_;
    std::string file_, image_;
};

// --expect-id naming the other bridge stops every one of them before it says or sends anything
// about a change, a dry run too.
TEST_F(ChangingCommands, AnotherBridgesIdStopsEachBeforeAnyChange) {
    for (const Case& c : Cases()) {
        for (const bool dry : {false, true}) {
            if (dry && !c.takesDryRun) continue;
            std::vector<const char*> words = c.words;
            words.insert(words.end(), {"--expect-id", "000AB00000000002"});
            if (dry) words.push_back("--dry-run");
            const auto before = cli_.Bridges()[0];
            const auto r = cli_(words);
            EXPECT_EQ(r.code, kExitNoDevice) << c.words[0] << dry << r.err;
            EXPECT_TRUE(Has(r.err, "has unique id 000AB00000000001, not 000AB00000000002")) << r.err;
            EXPECT_EQ(r.out, "") << c.words[0];
            EXPECT_EQ(cli_.ConfigWrites(), 0u) << c.words[0];
            EXPECT_EQ(cli_.Bridges()[0].configuration, before.configuration) << c.words[0];
            EXPECT_EQ(cli_.Bridges()[0].firmware, before.firmware) << c.words[0];
        }
    }
}

// A block that did not arrive whole is refused by every command that builds on it, before its
// own work: no change list, no question, no write.
TEST_F(ChangingCommands, AnUntrustedBlockStopsEachThatBuildsOnIt) {
    cli_.Bridges()[0].faults.shortTransferUncounted = {{sim::SimCommand::ConfigRead, 256}};
    for (const Case& c : Cases()) {
        if (!c.needsBlock) continue;
        for (const bool dry : {false, true}) {
            std::vector<const char*> words = c.words;
            if (dry) words.push_back("--dry-run");
            const auto r = cli_(words);
            EXPECT_EQ(r.code, kExitIoError) << c.words[0] << dry << r.err;
            EXPECT_TRUE(Has(r.err, "Can't get configuration information of the selected device")) << r.err;
            EXPECT_FALSE(Has(r.out, "->")) << r.out;
            EXPECT_EQ(cli_.ConfigWrites(), 0u) << c.words[0];
        }
    }
}

// The dry runs of set and raid say what would change and write nothing; the write then does it.
TEST_F(ChangingCommands, SetAndRaidDryRunsWriteNothing) {
    const struct {
        std::vector<const char*> words;
        const char* change;
    } cases[] = {
        {{"set", "0", "wait-time=11"}, "  Startup wait time: 9 seconds -> 11 seconds\n"},
        {{"raid", "0", "--type", "span", "--drives", "2", "--order", "c0-master,c1-master"},
         "  RAID type: 00h -> 40h\n"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> words = c.words;
        words.push_back("--dry-run");
        const auto before = cli_.Block();
        const auto dry = cli_(words);
        EXPECT_EQ(dry.code, kExitOk) << dry.err;
        EXPECT_TRUE(Has(dry.out, std::string("Would change:\n") + c.change)) << dry.out;
        EXPECT_TRUE(Has(dry.out, "Dry run: nothing was written.\n")) << dry.out;
        EXPECT_EQ(cli_.ConfigWrites(), 0u);
        EXPECT_EQ(cli_.Block().Data()[0x50], before.Data()[0x50]);
        const auto wet = cli_(c.words);
        EXPECT_EQ(wet.code, kExitOk) << wet.err;
        EXPECT_TRUE(Has(wet.out, c.change)) << wet.out;
        EXPECT_EQ(cli_.ConfigWrites(), 1u);
    }
}

// A mistyped command of a group is named with the nearest one, and an error in a command's
// arguments points at that command's help.
TEST(CommandTable, ErrorsPointAtTheCommandTyped) {
    const struct {
        std::vector<std::string> words;
        const char* says;
    } cases[] = {
        {{"config", "lod", "0", "x"},
         "quillon-cli: config: unknown command \"lod\"; did you mean \"load\"?\n"
         "Run quillon-cli config --help for its commands.\n"},
        {{"config", "frob"}, "quillon-cli: config: unknown command \"frob\"\nRun quillon-cli config --help"},
        {{"--simulate", "show"}, "Run quillon-cli show --help for more information.\n"},
        {{"--simulate", "config", "load", "0"}, "Run quillon-cli config load --help for more information.\n"},
        {{"--simulate", "raid", "0", "--colour"}, "Run quillon-cli raid --help for more information.\n"},
        // The command's own checks of its arguments, after the parser's.
        {{"--simulate", "set", "0", "wait-time"},
         "quillon-cli: set: expected wait-time=SECONDS, not \"wait-time\"\n"
         "Run quillon-cli set --help for more information.\n"},
        {{"--simulate", "restore", "0", ""}, "Run quillon-cli restore --help for more information.\n"},
    };
    for (const auto& c : cases) {
        const LineResult r = RunLine(c.words);
        EXPECT_EQ(r.code, kExitUsage) << c.words[0];
        EXPECT_TRUE(Has(r.err, c.says)) << r.err;
    }
}

// The usage without a command names every command of the table, and which check the bridge's
// id and take a dry run.
TEST(CommandTable, TheShortUsageNamesEveryCommand) {
    const LineResult r = RunLine({});
    std::string flat = r.err;
    for (std::size_t at; (at = flat.find("\n  ")) != std::string::npos;) flat.replace(at, 3, " ");
    for (const Command& c : CommandTable()) {
        if (!c.run) continue;
        EXPECT_TRUE(Has(flat, std::string(" ") + c.name + ",") || Has(flat, std::string(" ") + c.name + "\n"))
            << c.name;
    }
    EXPECT_TRUE(Has(flat, "Take --expect-id ID: config load, set, raid, restore, firmware\n")) << r.err;
    EXPECT_TRUE(Has(flat, "Take --dry-run: config load, set, raid, restore\n")) << r.err;
}

}  // namespace
}  // namespace quillon::cli
