// SPDX-License-Identifier: MIT
#include "cli/CommandDocs.h"

#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace quillon::cli {
namespace {

// Turns the command table and the global options into usage text, man page sections and completion
// scripts for bash, zsh and fish. Each public function walks the table and returns a string, so
// its entries appear in table order. An entry without a run function is a group, and a name
// holding a space is a group's member, which decides where each one is offered. Text is escaped
// for the innermost syntax first, such as a zsh description, and then quoted for the shell around
// it.
std::vector<std::string> Names(const CommandOption& o) {
    std::vector<std::string> names;
    std::stringstream list(o.names);
    for (std::string n; std::getline(list, n, ',');) names.push_back(n);
    return names;
}

// Works on a copy, so --version and --help come last in the man page and the completions without
// being part of GlobalOptions(). ShortUsage reads GlobalOptions() directly and does not get these
// two from here.
std::vector<CommandOption> DocumentedGlobals() {
    std::vector<CommandOption> all(GlobalOptions().begin(), GlobalOptions().end());
    all.push_back(kVersionOption);
    all.push_back(kHelpOption);
    return all;
}

// Every word a shell may offer for a command line's options outside a command.
std::string GlobalWords() {
    // An option with a value is offered both bare and with its long name joined to "=". For
    // --simulate that gives "--simulate --simulate=", as the value may be left out.
    std::string words;
    for (const CommandOption& o : DocumentedGlobals()) {
        for (const std::string& n : Names(o)) words += (words.empty() ? "" : " ") + n;
        if (o.value) words += " " + LongName(o) + "=";
    }
    return words;
}

// In roff a plain "-" may be set as a typographic hyphen, which cannot be pasted into a shell;
// "\-" keeps it a minus. "--json" becomes "\-\-json".
std::string RoffEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// One argument or option in a synopsis: "DEVICE", "[ENTRY]", "[--json]", "[--type TYPE]".
std::string SynopsisWord(const CommandOption& o) {
    std::string word = o.Positional() ? o.value : LongName(o) + (o.value ? std::string(" ") + o.value : "");
    return o.required ? word : "[" + word + "]";
}

// Has the same shape as SynopsisWord, with option names in bold and values in italics. An optional
// --type with the value TYPE gives "[\fB\-\-type\fR \fITYPE\fR]". The brackets stay outside the
// font changes.
std::string RoffSynopsisWord(const CommandOption& o) {
    std::string word = o.Positional() ? "\\fI" + RoffEscaped(o.value) + "\\fR"
                                      : "\\fB" + RoffEscaped(LongName(o)) + "\\fR" +
                                            (o.value ? " \\fI" + RoffEscaped(o.value) + "\\fR" : "");
    return o.required ? word : "[" + word + "]";
}

// These tokens are written into the bash tables, so the bash code that reads them must know the
// same spellings. A word list travels inside its token: "words:" and then the words.
std::string CompletionKind(const CommandOption& o) {
    switch (o.completes) {
        case Completion::Nothing:
            return "nothing";
        case Completion::Device:
            return "device";
        case Completion::File:
            return "file";
        case Completion::FirmwareFile:
            return "firmware";
        case Completion::Folder:
            return "folder";
        case Completion::Words:
            return std::string("words:") + o.words;
    }
    return "nothing";
}

// Quoted for a POSIX shell (bash, zsh): inside single quotes, a quote is '\''.
std::string ShellQuoted(std::string_view text) {
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A zsh _arguments description: brackets and colons are its syntax.
std::string ZshDescription(std::string_view text) {
    // An unescaped "]" would end the help text early and a colon would start the next field, so
    // "mode: fast" becomes "mode\: fast".
    std::string out;
    for (char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// What zsh's _arguments calls to complete a value of this kind.
std::string ZshAction(const CommandOption& o) {
    switch (o.completes) {
        case Completion::Nothing:
            // To _arguments a single space as the action means that a value is expected but
            // nothing can be offered for it.
            return " ";
        case Completion::Device:
            // The function of this name is defined by the script text in ZshCompletion; rename
            // both together.
            return "_quillon_cli_devices";
        case Completion::File:
            return "_files";
        case Completion::FirmwareFile:
            return "_files -g '*.upd'";
        case Completion::Folder:
            return "_files -/";
        case Completion::Words:
            return std::string("(") + o.words + ")";
    }
    return " ";
}

// A global option's value is optional and joined to it (--simulate=DIR); a command's follows it.
// Quoted whole, but for the braces that give an option with two names (-y, --yes) one definition each.
std::string ZshOption(const CommandOption& o, bool global = false) {
    // For "-y,--yes" the result is '(-y --yes)'{-y,--yes}'[help]'. The list in parentheses stops
    // zsh from offering one name after the other was typed, and the braces stay unquoted so that
    // the shell expands them into two definitions.
    const std::vector<std::string> names = Names(o);
    std::string definition;
    // "=-" tells _arguments that the value must stand in the same word after "=". Without it zsh
    // would take the word after a global option, possibly the command, as its value.
    if (global && o.value) definition += "=-";
    definition += "[" + ZshDescription(o.help) + "]";
    if (o.value) definition += ":" + ZshDescription(o.value) + ":" + ZshAction(o);
    if (names.size() == 1) return ShellQuoted(names[0] + definition);
    std::string exclusive = "(" + names[0], each = "{" + names[0];
    for (std::size_t i = 1; i < names.size(); ++i) {
        exclusive += " " + names[i];
        each += "," + names[i];
    }
    return ShellQuoted(exclusive + ")") + each + "}" + ShellQuoted(definition);
}

// A fish string in single quotes: backslash and quote are escaped.
std::string FishQuoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

// The dashes are dropped because fish wants bare names: "--json" becomes "-l json" and "-y"
// becomes "-s y".
std::string FishOption(const CommandOption& o, bool global = false) {
    std::string line;
    for (const std::string& n : Names(o))
        line += n.rfind("--", 0) == 0 ? " -l " + n.substr(2) : " -s " + n.substr(1);
    if (o.value) {
        // -r makes the value mandatory. Globals go without it because their value may be omitted.
        if (!global) line += " -r";
        if (o.completes == Completion::Words) line += " -f -a " + FishQuoted(o.words);
        if (o.completes == Completion::Nothing) line += " -f";
    }
    return line + " -d " + FishQuoted(o.help);
}

// The tail of a command line: the caller writes the program and its global options before it. It
// prints each bridge's index and unique id on lines of their own, so '"index": 2,' yields 2. The
// sed patterns rely on list --json writing one field per line under these key names. Errors are
// discarded so they do not disturb the prompt.
const char* const kDeviceLister =
    "list --json 2>/dev/null | sed -n -e 's/^ *\"index\": \\([0-9]*\\),*$/\\1/p' "
    "-e 's/^ *\"uniqueId\": \"\\(.*\\)\",*$/\\1/p'";

// "Commands: list, show, ...": the items after the heading, in lines of at most 80 columns.
std::string Wrapped(const std::string& heading, const std::vector<std::string>& items) {
    std::string text = heading, line = heading;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comma is joined to the item before its length is measured, so it counts towards the
        // width; the last item gets none.
        const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
        if (line.size() + 1 + item.size() > 80 && line.size() > heading.size()) {
            text += "\n  ";
            line = "  ";
        } else if (line.size() > heading.size()) {
            text += ' ';
            line += ' ';
        }
        text += item;
        line += item;
    }
    return text + "\n";
}

}  // namespace

// A group member's name already holds the group's word, so nothing is added for it. A command show
// with a required DEVICE and an optional --json would read "show DEVICE [--json]".
std::string Synopsis(const Command& command) {
    std::string text = command.name;
    for (const CommandOption& o : command.options) text += " " + SynopsisWord(o);
    return text;
}

std::string ShortUsage() {
    std::string usage = "Usage: quillon-cli";
    // Shows just the first name of each global. The inner brackets mark an optional value, as in
    // "[--simulate[=DIR]]".
    for (const CommandOption& o : GlobalOptions())
        usage += " [" + Names(o).front() + (o.value ? std::string("[=") + o.value + "]" : "") + "]";
    std::vector<std::string> commands, checked, dry;
    for (const Command& c : CommandTable()) {
        // A group does nothing by itself, so it is left out here; its members are listed under
        // their full two-word names.
        if (!c.run) continue;
        commands.push_back(c.name);
        // Both lists are derived from the table, by a bit in needs and by the presence of
        // --dry-run, so a new command shows up in them without an edit here.
        if (c.needs & kTakesExpectId) checked.push_back(c.name);
        for (const CommandOption& o : c.options)
            if (LongName(o) == "--dry-run") dry.push_back(c.name);
    }
    return usage + " COMMAND [ARGS...]\n\n" + Wrapped("Commands: ", commands) +
           Wrapped("Take --expect-id ID: ", checked) + Wrapped("Take --dry-run: ", dry) +
           "\n"
           "  quillon-cli list                 the bridges on this machine\n"
           "  quillon-cli --simulate list      the built-in simulated bridges\n"
           "  quillon-cli COMMAND --help       help for one command\n"
           "  quillon-cli --help               every option\n";
}

// After .TP, roff takes the next input line as the tag and what follows as the indented text. All
// names of an option must therefore stay on one line, with the help on the line below.
std::string ManGlobalOptions() {
    std::string roff;
    for (const CommandOption& o : DocumentedGlobals()) {
        roff += ".TP\n";
        std::string names;
        for (const std::string& n : Names(o))
            names += (names.empty() ? "" : ", ") + ("\\fB" + RoffEscaped(n) + "\\fR");
        if (o.value) names += ", \\fB" + RoffEscaped(LongName(o)) + "=\\fI" + RoffEscaped(o.value) + "\\fR";
        roff += names + "\n" + RoffEscaped(o.help) + "\n";
    }
    return roff;
}

std::string ManCommands() {
    std::string roff;
    for (const Command& c : CommandTable()) {
        if (!c.run) continue;
        roff += ".TP\n\\fB" + RoffEscaped(c.name) + "\\fR";
        for (const CommandOption& o : c.options) roff += " " + RoffSynopsisWord(o);
        roff += "\n" + RoffEscaped(c.summary) + ".";
        // manText is added without escaping, unlike the summary, so it must be valid roff and may
        // carry its own markup.
        if (c.manText) roff += std::string(" ") + c.manText;
        // .RS indents the options one level below their command. The matching .RE is written even
        // when there are no options; otherwise the following commands would drift to the right.
        roff += "\n.RS\n";
        for (const CommandOption& o : c.options) {
            roff += ".TP\n";
            if (o.Positional()) {
                roff += "\\fI" + RoffEscaped(o.value) + "\\fR\n";
            } else {
                std::string names;
                for (const std::string& n : Names(o))
                    names += (names.empty() ? "" : ", ") + ("\\fB" + RoffEscaped(n) + "\\fR");
                roff += names + (o.value ? " \\fI" + RoffEscaped(o.value) + "\\fR" : "") + "\n";
            }
            roff += RoffEscaped(o.help) + "\n";
        }
        roff += ".RE\n";
    }
    return roff;
}

// Writes data only: two strings and four associative arrays keyed by command name. Each key and
// value is quoted by ShellQuoted, so spaces and quotes in the table reach bash intact.
std::string BashCompletionTable() {
    std::string commands, groups, options, arguments, values;
    for (const Command& c : CommandTable()) {
        const std::string name = c.name;
        if (name.find(' ') == std::string::npos) commands += (commands.empty() ? "" : " ") + name;
        // A group maps to its members and skips the rest, so it has no entry in the options or
        // arguments arrays.
        if (!c.run) {
            std::string members;
            for (const std::string& m : GroupMembers(name)) members += (members.empty() ? "" : " ") + m;
            groups += " [" + ShellQuoted(name) + "]=" + ShellQuoted(members);
            continue;
        }
        std::string opts, args;
        for (const CommandOption& o : c.options) {
            if (o.Positional()) {
                // The order of the kinds is the order of the arguments: a device followed by a
                // file is stored as "device|file".
                args += (args.empty() ? "" : "|") + CompletionKind(o);
                continue;
            }
            for (const std::string& n : Names(o)) opts += (opts.empty() ? "" : " ") + n;
            // Keyed by command and long name together, because the same option may complete
            // differently in two commands.
            if (o.value)
                values +=
                    " [" + ShellQuoted(name + " " + LongName(o)) + "]=" + ShellQuoted(CompletionKind(o));
        }
        // Written even when the list is empty, so each runnable command has a key in both arrays.
        options += " [" + ShellQuoted(name) + "]=" + ShellQuoted(opts);
        arguments += " [" + ShellQuoted(name) + "]=" + ShellQuoted(args);
    }
    // -g keeps the arrays global even when the script is sourced inside a function, as completion
    // loaders do; a plain declare would make them local to it.
    return "_quillon_cli_commands=" + ShellQuoted(commands) +
           "\n_quillon_cli_globals=" + ShellQuoted(GlobalWords()) + "\ndeclare -gA _quillon_cli_groups=(" +
           groups + " )\ndeclare -gA _quillon_cli_options=(" + options +
           " )\n# A command's arguments in order, | between them: what each completes.\ndeclare -gA "
           "_quillon_cli_arguments=(" +
           arguments + " )\n# What the value of an option completes.\ndeclare -gA _quillon_cli_values=(" +
           values + " )\n";
}

std::string ZshCompletion() {
    // "#compdef" must stay the first line, since compinit looks for it there. The device function
    // reads _quillon_cli_line, a local of its caller, which zsh's dynamic scoping makes visible. A
    // typed --simulate option is passed on to the scan, otherwise --firewire-only is used, and
    // timeout ends a scan after 3 seconds.
    std::string z =
        "#compdef quillon-cli\n"
        "# zsh completion for quillon-cli, written from its command table at build time.\n\n"
        "# Bridges from a quick scan: FireWire-attached units only, so a TAB never sends a command\n"
        "# to an internal disk (the simulated set when --simulate was typed).\n"
        "# The line as typed, kept by _quillon_cli: _arguments has cut words down to the command's own.\n"
        "_quillon_cli_devices() {\n"
        "  local -a globals devices\n"
        "  globals=(${(M)_quillon_cli_line:#--simulate*})\n"
        "  (( ${#globals} )) || globals=(--firewire-only)\n"
        "  devices=(${(f)\"$(timeout 3 ${_quillon_cli_line[1]:-quillon-cli} $globals ";
    z += kDeviceLister;
    // The (f) flag opened above splits the output at line breaks, so each index or id becomes one
    // candidate.
    z += ")\"})\n"
         "  compadd -a devices\n"
         "}\n\n"
         "_quillon_cli() {\n"
         "  local curcontext=$curcontext state line\n"
         "  local -a commands _quillon_cli_line\n"
         "  _quillon_cli_line=(\"${words[@]}\")\n"
         "  _arguments -C \\\n";
    // Each definition ends in a backslash that continues the _arguments call; the command and
    // argument line added below ends it.
    for (const CommandOption& o : DocumentedGlobals()) z += "    " + ZshOption(o, true) + " \\\n";
    // The two colons in '*::argument' make zsh cut words down to the command and what follows it.
    // That is why the inner case can test words[1] and words[2].
    z += "    '1:command:->command' '*::argument:->argument'\n"
         "  case $state in\n"
         "    command)\n"
         "      commands=(\n";
    for (const Command& c : CommandTable()) {
        const std::string name = c.name;
        // Groups are offered here too, as their names are single words. _describe takes the text
        // before the colon as the word and the rest as its description.
        if (name.find(' ') == std::string::npos)
            z += "        " + ShellQuoted(name + ":" + ZshDescription(c.summary)) + "\n";
    }
    z += "      )\n"
         "      _describe -t commands command commands\n"
         "      ;;\n"
         "    argument)\n"
         "      case \"${words[1]} ${words[2]}\" in\n";
    // A group's commands first (their words are two), then the others by their first word.
    for (const Command& c : CommandTable()) {
        const std::string name = c.name;
        // The shell runs the first pattern that matches, and a group's own pattern, its name and a
        // space, would also match its members. Theirs must therefore be written before it.
        if (!c.run || name.find(' ') == std::string::npos) continue;
        // Dropping the group's word lets _arguments see the member as the command. With the cursor
        // on the third word, CURRENT goes from 3 to 2 so that it still points at the same word.
        z += "        " + ShellQuoted(name) +
             "*)\n          shift words; (( CURRENT-- ))\n          _arguments";
        for (const CommandOption& o : c.options) {
            // One leading colon marks a required argument, two an optional one.
            if (o.Positional())
                z += " " + ShellQuoted(std::string(o.required ? ":" : "::") + o.value + ":" + ZshAction(o));
            else
                z += " " + ZshOption(o);
        }
        z += "\n          ;;\n";
    }
    for (const Command& c : CommandTable()) {
        const std::string name = c.name;
        if (name.find(' ') != std::string::npos) continue;
        // The tested text has a space after the first word even when the second is empty, so
        // including it keeps a command from matching a longer name that begins with its own.
        z += "        " + ShellQuoted(name + " ") + "*)\n          _arguments";
        if (!c.run) {
            // The first argument of a group is one of its members, so their names are offered as a
            // fixed list.
            z += " '1:command:(";
            for (const std::string& m : GroupMembers(name)) z += m + " ";
            z += ")'";
        }
        for (const CommandOption& o : c.options) {
            if (o.Positional())
                z += " " + ShellQuoted(std::string(o.required ? ":" : "::") + o.value + ":" + ZshAction(o));
            else
                z += " " + ZshOption(o);
        }
        z += "\n          ;;\n";
    }
    z += "      esac\n"
         "      ;;\n"
         "  esac\n"
         "}\n\n"
         "_quillon_cli \"$@\"\n";
    return z;
}

std::string FishCompletion() {
    std::string all;
    for (const Command& c : CommandTable()) {
        const std::string name = c.name;
        // The top-level words, groups included. They are used to tell a command from a folder
        // after --simulate and to see whether a command has been typed yet.
        if (name.find(' ') == std::string::npos) all += (all.empty() ? "" : " ") + name;
    }
    // The commands' options that take the next word as their value.
    std::set<std::string> valued;
    // A set, because several commands may share an option and its name is needed once in the
    // generated case.
    for (const Command& c : CommandTable())
        for (const CommandOption& o : c.options)
            if (!o.Positional() && o.value) valued.insert(LongName(o));
    std::string valuedWords;
    for (const std::string& v : valued) valuedWords += " " + v;
    // commandline -opc gives the finished words before the cursor, and counting from 2 skips the
    // program name. The word after a bare --simulate is taken as a folder if it is no command and
    // is an existing directory, so "--simulate list" keeps the built-in set even beside a folder
    // named list.
    std::string f =
        "# fish completion for quillon-cli, written from its command table at build time.\n\n"
        "# Bridges from a quick scan: FireWire-attached units only, so a TAB never sends a command\n"
        "# to an internal disk (the simulated set when --simulate was typed, with its DIR in either\n"
        "# spelling: after --simulate alone, the next word is DIR unless it is a command).\n"
        "function __quillon_cli_devices\n"
        "    set -l words (commandline -opc)\n"
        "    set -l globals\n"
        "    for i in (seq 2 (count $words))\n"
        "        switch $words[$i]\n"
        "            case '--simulate=*'\n"
        "                set -a globals $words[$i]\n"
        "            case --simulate\n"
        "                set -a globals --simulate\n"
        "                set -l next $words[(math $i + 1)]\n"
        "                if test -n \"$next\"; and not contains -- $next " +
        all +
        "; and test -d (string replace -r '^~' -- $HOME $next)\n"
        "                    set -a globals $next\n"
        "                end\n"
        "        end\n"
        "    end\n"
        "    set -q globals[1]; or set globals --firewire-only\n"
        "    timeout 3 quillon-cli $globals ";
    f += kDeviceLister;
    // The command's own word is counted as well: after "quillon-cli show 0 " the result is 2. fish
    // runs the first matching case, so options with a separate value must come before '-*', or
    // their value would be counted as an argument. The last line turns off file names for the
    // whole program; arguments that want them ask again with -F.
    f += "\nend\n\n"
         "# The number of words after the command (and a group's command) that are no options nor an\n"
         "# option's value (DIR after --simulate alone, unless it is a command).\n"
         "function __quillon_cli_argument_count\n"
         "    set -l words (commandline -opc)\n"
         "    set -l n 0\n"
         "    set -l value 0\n"
         "    for i in (seq 2 (count $words))\n"
         "        if test $value -eq 1\n"
         "            set value 0\n"
         "            continue\n"
         "        end\n"
         "        switch $words[$i]\n"
         "            case --simulate\n"
         "                contains -- \"$words[(math $i + 1)]\" " +
         all +
         "; or set value 1\n"
         "            case" +
         valuedWords +
         "\n"
         "                set value 1\n"
         "            case '-*'\n"
         "            case '*'\n"
         "                set n (math $n + 1)\n"
         "        end\n"
         "    end\n"
         "    echo $n\n"
         "end\n\n"
         "complete -c quillon-cli -f\n";
    // No -n condition is written, so the globals are offered anywhere on the line.
    for (const CommandOption& o : DocumentedGlobals())
        f += "complete -c quillon-cli" + FishOption(o, true) + "\n";
    for (const Command& c : CommandTable()) {
        const std::string name = c.name;
        const auto space = name.find(' ');
        if (space == std::string::npos) {
            // Commands are offered until one of the top-level words has been typed.
            f += "complete -c quillon-cli -n " + FishQuoted("not __fish_seen_subcommand_from " + all) +
                 " -a " + name + " -d " + FishQuoted(c.summary) + "\n";
        } else {
            // A member is offered once its group was typed and none of the group's members has
            // been.
            const std::string group = name.substr(0, space);
            const std::string member = name.substr(space + 1);
            std::string members;
            for (const std::string& m : GroupMembers(group)) members += " " + m;
            f += "complete -c quillon-cli -n " +
                 FishQuoted("__fish_seen_subcommand_from " + group + "; and not __fish_seen_subcommand_from" +
                            members) +
                 " -a " + member + " -d " + FishQuoted(c.summary) + "\n";
        }
        if (!c.run) continue;
        const std::string seen = space == std::string::npos
                                     ? "__fish_seen_subcommand_from " + name
                                     : "__fish_seen_subcommand_from " + name.substr(space + 1);
        // What __quillon_cli_argument_count returns when just the command has been typed: 1 for
        // "show", 2 for a group and its member. The first argument is due at that count.
        const int words = space == std::string::npos ? 1 : 2;
        int position = 0;
        for (const CommandOption& o : c.options) {
            if (!o.Positional()) {
                f += "complete -c quillon-cli -n " + FishQuoted(seen) + FishOption(o) + "\n";
                continue;
            }
            // position moves on for arguments only, as options have left the loop body by now. The
            // second argument of a group's member is offered at 2 + 1 = 3.
            const std::string at =
                seen + "; and test (__quillon_cli_argument_count) -eq " + std::to_string(words + position++);
            switch (o.completes) {
                case Completion::Device:
                    // The call is in single quotes so that fish runs the scan when the user asks
                    // for completions, not while it loads the script.
                    f += "complete -c quillon-cli -n " + FishQuoted(at) +
                         " -a '(__quillon_cli_devices)' -d " + FishQuoted(o.value) + "\n";
                    break;
                case Completion::File:
                case Completion::FirmwareFile:
                case Completion::Folder:
                    // -F brings file names back for this argument, overriding the general -f. The
                    // three kinds are treated alike, with no filter on firmware files or folders.
                    f += "complete -c quillon-cli -n " + FishQuoted(at) + " -F\n";
                    break;
                case Completion::Words:
                    f += "complete -c quillon-cli -n " + FishQuoted(at) + " -a " + FishQuoted(o.words) + "\n";
                    break;
                // Nothing is written, but position has already advanced, so the arguments after
                // this one keep their places.
                case Completion::Nothing:
                    break;
            }
        }
    }
    return f;
}

}  // namespace quillon::cli
