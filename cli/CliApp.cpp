// SPDX-License-Identifier: MIT
#include "cli/CliApp.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CliText.h"
#include "cli/CommandDocs.h"
#include "cli/CommandRunner.h"
#include "cli/CommandTable.h"
#include "cli/ExitCode.h"
#include "cli/LineNames.h"
#include "cli/MessageLog.h"
#include "cli/NearestName.h"
#include "common/HomePath.h"
#include "common/VersionText.h"
#include "device/WriteRecorder.h"

namespace quillon::cli {

namespace {

bool IsCommand(const std::vector<std::string>& names, const std::string& word) {
    return std::find(names.begin(), names.end(), word) != names.end();
}

bool CommandFollows(const std::vector<std::string>& names, int argc, const char* const* argv, int from) {
    for (int i = from; i < argc; ++i)
        if (IsCommand(names, argv[i])) return true;
    return false;
}

// Every option name the tool and its commands take, as typed ("--version", "-y", "--yes").
std::vector<std::string> OptionNames() {
    std::vector<std::string> names;
    const auto add = [&names](const CommandOption& o) {
        if (o.Positional()) return;
        std::istringstream list(o.names);
        for (std::string n; std::getline(list, n, ',');) names.push_back(n);
    };
    for (const CommandOption& o : GlobalOptions()) add(o);
    add(kVersionOption);
    add(kHelpOption);
    for (const Command& c : CommandTable())
        for (const CommandOption& o : c.options) add(o);
    return names;
}

// On a line without a command, the first word that begins with "-" and names no option at all:
// the parser would only say that a command is missing.
std::string UnknownOption(int argc, const char* const* argv) {
    std::vector<std::string> known;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (word.size() < 2 || word[0] != '-') continue;
        const std::string name = word.substr(0, word.find('='));
        // The test hooks, which --help does not list.
        if (name == "--sysfs-root" || name == "--dev-root" || name == "--simulate-dir") continue;
        if (known.empty()) known = OptionNames();
        // Short flags may stand together ("-vV").
        const bool shortFlags = name[1] != '-' && std::all_of(name.begin() + 1, name.end(), [&known](char c) {
                                    return IsCommand(known, std::string{'-', c});
                                });
        if (!shortFlags && !IsCommand(known, name)) return name;
    }
    return {};
}

// A required argument is missing while a word that begins with "-" named no option: it was
// most likely meant as that argument (a file "-x.ini").
void NoteWordsTakenAsOptions(const CLI::App& app, int argc, const char* const* argv, std::ostream& err) {
    std::vector<const CLI::App*> apps = {&app};
    for (std::size_t i = 0; i < apps.size(); ++i)
        for (const CLI::App* sub : apps[i]->get_subcommands({})) apps.push_back(sub);
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.size() < 2 || word[0] != '-' || word == "--") continue;
        const std::string name = word.substr(0, word.find('='));
        const bool known = std::any_of(apps.begin(), apps.end(), [&name](const CLI::App* a) {
            return a->get_option_no_throw(name) != nullptr;
        });
        if (!known)
            err << "note: \"" << word
                << "\" was taken as an option; a name that begins with \"-\" is written "
                << "./" << word << '\n';
    }
}

// A command line that asked for --json and could not be parsed still gets its one object.
std::string UsageErrorJson(const std::string& said) {
    std::stringbuf sink;
    MessageLog log(&sink);
    log.Keep();
    std::ostream(&log) << said;
    nlohmann::json object = {{"formatVersion", kJsonFormatVersion}, {"messages", log.Messages(true)}};
    const std::string text =
        object["messages"].empty() ? "" : object["messages"][0]["text"].get<std::string>();
    object["error"] = {{"exitStatus", kExitUsage}, {"text", text}};
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
           const std::function<void(CliContext&)>& configure) {
    // What the commands say on stderr passes through the log, which keeps it for --json's messages.
    MessageLog log(err.rdbuf());
    std::ostream logged(&log);
    CliContext ctx(in, out, logged);
    if (argc <= 1) {
        err << ShortUsage();
        return kExitUsage;
    }
    // A usage error said on stderr, and with --json as the one object on stdout too.
    const bool json = std::find(argv + 1, argv + argc, std::string("--json")) != argv + argc;
    const auto usageError = [&](const std::string& said) {
        err << said;
        if (json) out << UsageErrorJson(said) << std::flush;
        return kExitUsage;
    };

    // The commands and options this line can name; the others stay out of the parser, which
    // does not miss them (they cost every start of the tool).
    const LineNames line(argc, argv);
    CLI::App app{"quillon-cli: configure IEEE 1394 to ATA/ATAPI bridges", "quillon-cli"};
    // Options start with "-" on Windows too: "/" begins a path there ("//./PhysicalDrive1",
    // "/Users/x.ini"). Set first, for the commands take it over.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    // Global options may follow the command too: the commands pass what they do not know up here.
    // Set before the commands are added, which take it over.
    app.fallthrough();
    if (line.MayName(kVersionOption.names))
        app.set_version_flag(kVersionOption.names, VersionText("quillon-cli"), kVersionOption.help);
    // An error in a command's arguments points at that command's help.
    std::string helpOf = "quillon-cli";
    app.failure_message([&helpOf](const CLI::App*, const CLI::Error& e) {
        // The parser's words may echo what was typed: escaped, as every echoed input is.
        return "quillon-cli: " + Printable(e.what()) + "\nRun " + helpOf + " --help for more information.\n";
    });
    app.footer(kExitStatusHelp);
    std::string simulateDir;
    bool simulateBuiltin = false;
    for (const CommandOption& o : GlobalOptions()) {
        const std::string name = LongName(o);
        bool* flag = name == "--simulate"        ? &simulateBuiltin
                     : name == "--firewire-only" ? &ctx.firewireOnly
                     : name == "--no-history"    ? &ctx.noHistory
                     : name == "--verbose"       ? &ctx.verbose
                                                 : nullptr;
        if (!flag) throw std::logic_error("global option " + name + " is bound to nothing");
        if (line.MayName(o.names)) app.add_flag(o.names, *flag, o.help);
    }
    // `--simulate=DIR` and `--simulate DIR` are rewritten to this before parsing, so a bare
    // `--simulate` never takes the command after it as its folder.
    CLI::Option* simulateDirOption = nullptr;
    if (line.MayName("--simulate") || line.MayName("--simulate-dir"))
        simulateDirOption = app.add_option("--simulate-dir", simulateDir)->group("");
    if (line.MayName("--sysfs-root")) app.add_option("--sysfs-root", ctx.sysfsRoot)->group("");
    if (line.MayName("--dev-root")) app.add_option("--dev-root", ctx.devRoot)->group("");

    CommandRunner runner(app, ctx, line);
    const std::vector<std::string> names = runner.Names();

    // Before the command only global options stand, so the first other word is the command:
    // an unknown one is named with the nearest known one. `--simulate WORD` takes WORD as its
    // folder there unless it is a command name or no command follows it (`--simulate lst` is a
    // mistyped command, not a folder).
    std::vector<std::string> words;
    bool commandSeen = false;
    std::string group;  // the group whose command comes next ("config")
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--") {
            for (; i < argc; ++i) words.push_back(argv[i]);
        } else if (a.rfind("--simulate=", 0) == 0) {
            words.push_back("--simulate-dir");
            words.push_back(a.substr(11));
        } else if (a == "--simulate" && !commandSeen && i + 1 < argc && !next.empty() && next[0] != '-' &&
                   !IsCommand(names, next) && CommandFollows(names, argc, argv, i + 2)) {
            words.push_back("--simulate-dir");
            words.push_back(next);
            ++i;
        } else if ((a == "--sysfs-root" || a == "--dev-root") && !commandSeen && i + 1 < argc) {
            words.push_back(a);
            words.push_back(next);
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            words.push_back(a);
        } else {
            if (!commandSeen && !IsCommand(names, a)) {
                const std::string nearest = NearestName(a, names);
                return usageError("quillon-cli: unknown command \"" + Printable(a) + '"' +
                                  (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?") +
                                  "\nRun quillon-cli --help for the commands.\n");
            }
            if (!commandSeen) {
                helpOf = "quillon-cli " + a;
                group = a;
            } else if (!group.empty()) {
                // The word after a group's name names one of its commands.
                const std::vector<std::string> members = GroupMembers(group);
                if (!members.empty() && !IsCommand(members, a)) {
                    const std::string nearest = NearestName(a, members);
                    return usageError("quillon-cli: " + group + ": unknown command \"" + Printable(a) + '"' +
                                      (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?") +
                                      "\nRun quillon-cli " + group + " --help for its commands.\n");
                }
                if (!members.empty()) helpOf += " " + a;
                group.clear();
            }
            commandSeen = true;
            words.push_back(a);
        }
    }
    if (!commandSeen) {
        if (const std::string unknown = UnknownOption(argc, argv); !unknown.empty()) {
            const std::string nearest = NearestName(unknown, OptionNames());
            return usageError("quillon-cli: unknown option \"" + Printable(unknown) + '"' +
                              (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?") +
                              "\nRun quillon-cli --help for the options.\n");
        }
    }
    std::reverse(words.begin(), words.end());  // CLI11 takes them last first
    try {
        app.parse(words);
    } catch (const CLI::ParseError& e) {
        std::ostringstream o, x;
        const int code = app.exit(e, o, x);
        out << o.str() << std::flush;
        err << x.str();
        if (dynamic_cast<const CLI::RequiredError*>(&e)) {
            // A word is an option if any command knows it, not only those the line named.
            runner.AddAll();
            NoteWordsTakenAsOptions(app, argc, argv, err);
        }
        if (code != 0 && json) out << UsageErrorJson(x.str()) << std::flush;
        if (!out) {
            // --help or --version into a full disk or a closed pipe did not arrive.
            err << "quillon-cli: standard output could not be written\n";
            return kExitIoError;
        }
        return code == 0 ? kExitOk : kExitUsage;
    }
    if (simulateDirOption && simulateDirOption->count() > 0) {
        if (simulateDir.empty()) {
            return usageError(
                "quillon-cli: --simulate= needs a folder; use --simulate alone for the built-in bridges\n");
        }
        ctx.simulate = ExpandHome(simulateDir);
    } else if (simulateBuiltin) {
        ctx.simulate = std::string();
    }
    ctx.onlyReads = runner.OnlyReads();
    if (configure) configure(ctx);
    int status = kExitUsage;
    try {
        // Every write through the core records the block it replaces in this history.
        struct Recorder {
            explicit Recorder(WriteRecorder* r) { InstallWriteRecorder(r); }
            ~Recorder() { InstallWriteRecorder(nullptr); }
        } recorder(ctx.History());
        status = runner.Run(log);
    } catch (const std::bad_alloc&) {
        err << "quillon-cli: out of memory\n";
        return kExitInternal;
    } catch (const std::logic_error& e) {
        err << "quillon-cli: internal error: " << e.what() << '\n';
        return kExitInternal;
    } catch (const std::exception& e) {
        // What the commands throw: a scenario folder or file that cannot be read or written, named
        // as the user typed it, control characters escaped.
        err << "quillon-cli: " << Printable(e.what()) << '\n';
        return kExitIoError;
    } catch (...) {
        err << "quillon-cli: internal error\n";
        return kExitInternal;
    }
    // Output that did not arrive (a full disk, a closed pipe) is a failure, whatever the command did.
    out.flush();
    if (!out) {
        err << "quillon-cli: standard output could not be written\n";
        return status == kExitOk ? kExitIoError : status;
    }
    return status;
}

}  // namespace quillon::cli
