// SPDX-License-Identifier: MIT
#include "cli/CommandTable.h"

#include <array>
#include <cstddef>

#include "cli/ConfigCommand.h"
#include "cli/FirmwareCommand.h"
#include "cli/HistoryCommand.h"
#include "cli/ListCommand.h"
#include "cli/RaidCommand.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommand.h"
#include "config/EditorLimits.h"

namespace quillon::cli {
namespace {

// Works on a copy, so the shared constant stays required in the commands that use it unchanged.
// Without the required mark the parser accepts a line that leaves the argument out, and the runner
// then looks up no bridge.
constexpr CommandOption Optional(CommandOption o) {
    o.required = false;
    return o;
}

// Keeps the pointer, not the text, so `help` must outlive the table, as a string literal does.
constexpr CommandOption WithHelp(CommandOption o, const char* help) {
    o.help = help;
    return o;
}

// The one DEVICE of every command that acts on a bridge.
constexpr CommandOption kDevice{"DEVICE", "DEVICE", "Index, path or unique id (see list)", true,
                                Completion::Device};
// What a write command checks before it changes anything (bound to CliContext::expectId).
constexpr CommandOption kExpectId{"--expect-id", "ID",
                                  "Write only when the bridge has this unique id (16 hex digits, see list); "
                                  "safe when indexes shift"};
// A change built on a block that fails its own checksum (bound to CliContext::acceptBadChecksum).
constexpr CommandOption kAcceptBadChecksum{
    "--accept-bad-checksum", nullptr,
    "Write even when the block read from the bridge fails its own checksum"};
// An ordinary flag, which the command's function reads through Given("--dry-run"). The commands
// that list it also name it in kCommands as the option that makes them read only, so OnlyReads()
// is then true for them.
constexpr CommandOption kDryRun{"--dry-run", nullptr, "Show what would change; write nothing"};
// One object with formatVersion, messages and, on failure, error (docs/cli.md).
constexpr CommandOption kJson{"--json", nullptr, "Print one JSON object (format in docs/cli.md)"};
// The exclusion is looked up among the options of the same command, so an array that holds kExport
// must hold kJson too.
constexpr CommandOption kExport{"--export",
                                nullptr,
                                "Print KEY=VALUE lines, as sg_inq --export (docs/cli.md)",
                                false,
                                Completion::Nothing,
                                nullptr,
                                "--json"};

constexpr CommandOption kListOptions[] = {
    kJson,
    kExport,
};

// DEVICE and FILE are both optional to the parser because --check carries the image as its own
// value. Positionals fill in this order, so a single bare word is taken as DEVICE, which is what
// `--check FILE.upd DEVICE` needs.
constexpr CommandOption kFirmwareOptions[] = {
    Optional(kDevice),
    {"FILE", "FILE", "The firmware image, FILE.upd", false, Completion::FirmwareFile},
    {"--check", "FILE",
     "Check FILE (and with DEVICE its fit) without asking or writing: exit 0 when it would be accepted, 4 "
     "when not",
     false, Completion::FirmwareFile},
    kExpectId,
    {"-y,--yes", nullptr, "Download a newer image without asking (needed when stdin is not a terminal)",
     false, Completion::Nothing, nullptr, "--check"},
    {"--allow-older", nullptr, "With --yes, also download an image older than the bridge's", false,
     Completion::Nothing, nullptr, "--check"},
    {"--allow-reinstall", nullptr, "With --yes, also download the version the bridge already has", false,
     Completion::Nothing, nullptr, "--check"},
};

// The command has no kNeedsBridge, so the runner looks nothing up and RunPowerCycle gets the typed
// word with a null `device`. That is how a scenario name can stand here.
constexpr CommandOption kPowerCycleOptions[] = {
    WithHelp(kDevice, "Index, path, unique id or scenario name of the bridge"),
};

constexpr CommandOption kShowOptions[] = {
    kDevice,
    kJson,
    kExport,
    {"--hex", nullptr, "Also dump the block's bytes"},
};

constexpr CommandOption kConfigSaveOptions[] = {
    kDevice,
    {"FILE", "FILE", "Configuration text file; - for standard output", true, Completion::File},
};

constexpr CommandOption kConfigLoadOptions[] = {
    kDevice,
    {"FILE", "FILE", "Configuration text file; - for standard input", true, Completion::File},
    WithHelp(kDryRun, "Check the file and show what would change; write nothing"),
    kExpectId,
    kAcceptBadChecksum,
};

// "wait-time=SECONDS, 2 to 35", with the editor's limits.
constexpr auto kWaitTimeHelp = [] {
    // Zero-filled, so the text ends in a NUL and data() can serve as a C string. The fixed words
    // take 23 characters and two ten-digit numbers would bring that to 43, below the 48 available.
    std::array<char, 48> text{};
    std::size_t n = 0;
    const auto put = [&](const char* s) {
        while (*s) text[n++] = *s++;
    };
    // Digits come out lowest first and are then copied backwards: 35 is stored as '5', '3' and
    // written as "35". The do loop runs once even for 0, which gives "0". `v` must not be
    // negative.
    const auto number = [&](int v) {
        char digits[12] = {};
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0);
        while (k > 0) text[n++] = digits[--k];
    };
    put("wait-time=SECONDS, ");
    number(kMinStartWaitTime);
    put(" to ");
    number(kMaxStartWaitTime);
    return text;
}();

// SETTING is one positional word, so "wait-time=5" reaches the command whole under the key
// "SETTING"; the parser does not split it at the equals sign. The help points into kWaitTimeHelp,
// which must therefore stay a static object.
constexpr CommandOption kSetOptions[] = {
    kDevice,
    {"SETTING", "wait-time=SECONDS", kWaitTimeHelp.data(), true, Completion::Words, "wait-time="},
    kDryRun,
    kExpectId,
    kAcceptBadChecksum,
};

// None of the four values is required, so the command can tell one left out from one given. They
// arrive as text: the parser does not check that N or BYTES is a number.
constexpr CommandOption kRaidOptions[] = {
    kDevice,
    {"--type", "TYPE", "none or span; without it the stored type stays", false, Completion::Words,
     "none span"},
    {"--drives", "N", "Number of drives (span: 2 to 4)"},
    {"--order", "SLOT,...", "Member slots in order: c0-master, c0-slave, c1-master, c1-slave, n/a", false,
     Completion::Words, "c0-master c0-slave c1-master c1-slave n/a"},
    {"--stripe", "BYTES", "Stripe size in bytes (stored types 41h and 43h only)"},
    kDryRun,
    kExpectId,
    kAcceptBadChecksum,
};

// History needs the bridge but not its trusted block, so the records can be listed even when the
// block read from the bridge would be refused.
constexpr CommandOption kHistoryOptions[] = {
    kDevice,
    kJson,
};

constexpr CommandOption kRestoreOptions[] = {
    kDevice,
    {"ENTRY", "ENTRY", "An entry of `history` (default: the newest), or a record file", false,
     Completion::File},
    kDryRun,
    {"-y,--yes", nullptr, "Write without asking (needed when stdin is not a terminal)"},
    kExpectId,
};

// The runner tests kNeedsTrustedBlock and kTakesExpectId only after a lookup made under
// kNeedsBridge, so they have no effect without that bit.
constexpr unsigned kChangesBlock = kNeedsBridge | kNeedsTrustedBlock | kTakesExpectId | kWrites;

// A group must stand before its commands: Add() finds the parent among the groups already added
// and does not check for a miss. "config save" is split at its first space into the group "config"
// and the command "save". An entry without a function, like "config", is a group. The option that
// makes a writing command read only must be in that command's own option array, since OnlyReads()
// counts it there.
const Command kCommands[] = {
    {"list", "List the bridges found, in scan order", kListOptions, 0, RunList, nullptr, nullptr, nullptr,
     "FireWire\\-attached units first, then every other disk, CD/DVD and tape node. "
     "\\(lqNo device found.\\(rq and status 3 when there is none."},
    {"show", "Show every field of a bridge's configuration block", kShowOptions,
     kNeedsBridge | kNeedsTrustedBlock, RunShow},
    {"config", "Save a bridge's configuration to a text file, or load one into it", {}},
    {"config save", "Write the bridge's values to FILE (an existing file is updated)", kConfigSaveOptions,
     kNeedsBridge | kNeedsTrustedBlock, RunConfigSave, CheckConfigSaveArguments},
    {"config load", "Read FILE, then write its values to the bridge", kConfigLoadOptions, kChangesBlock,
     RunConfigLoad, ReadConfigLoadFile, "--dry-run"},
    {"set", "Change the startup wait time and write the configuration", kSetOptions, kChangesBlock, RunSet,
     CheckSetArguments, "--dry-run"},
    {"raid", "Change the RAID arrangement and write the configuration", kRaidOptions, kChangesBlock, RunRaid,
     CheckRaidArguments, "--dry-run"},
    {"history", "List the configuration blocks that writes to a bridge replaced", kHistoryOptions,
     kNeedsBridge, RunHistory, nullptr, nullptr, nullptr, "Newest first."},
    {"restore", "Write a block from the bridge's history back to it", kRestoreOptions, kChangesBlock,
     RunRestore, CheckRestoreArguments, "--dry-run", nullptr, "Without \\fIENTRY\\fR the newest record."},
    {"firmware", "Check a firmware image (*.upd) and download it to a bridge", kFirmwareOptions,
     kNeedsBridge | kTakesExpectId | kWrites, RunFirmware, CheckFirmwareArguments, "--check",
     "Usage: quillon-cli firmware DEVICE FILE.upd [--yes [--allow-older] [--allow-reinstall]]\n"
     "       quillon-cli firmware --check FILE.upd [DEVICE]",
     "The question names both versions; unmount the file systems on the bridge's disk first. "
     "After success, power\\-cycle the bridge and run \\fBquillon\\-cli list\\fR. "
     "\\fB\\-\\-check\\fR gives status 0 when the image would be accepted, 4 when not, with the "
     "reason on stderr."},
    {"power-cycle", "Simulated bridges only: power a bridge off and on, applying a downloaded image",
     kPowerCycleOptions, kWrites, RunPowerCycle},
};

// The DIR of --simulate may be left out, so its help spells out the accepted forms.
const CommandOption kGlobalOptions[] = {
    {"--simulate", "DIR",
     "--simulate[=DIR], --simulate DIR: use simulated bridges, the built-in set, or the scenario in DIR (a "
     "missing DIR is created with the built-in set, with a note; its parent must exist)",
     false, Completion::Folder},
    {"--firewire-only", nullptr,
     "Scan only units attached over IEEE 1394; nothing is sent to internal disks"},
    {"--no-history", nullptr,
     "Write without keeping the block each write replaces (nothing to restore later)"},
    {"-v,--verbose", nullptr, "Print every command sent and its outcome to stderr"},
};

}  // namespace

// This option and kHelpOption stand apart from kGlobalOptions, so GlobalOptions() does not return
// them and a caller has to name them itself.
const CommandOption kVersionOption{"-V,--version", nullptr, "Print the version and licence, and end"};
const CommandOption kHelpOption{"-h,--help", nullptr,
                                "Help for the tool or, after a command, for that command"};

// The span views the static array, so pointers to its commands stay valid for the whole run.
// CommandRunner relies on that: it stores them and compares addresses to see what is already
// added.
std::span<const Command> CommandTable() {
    return kCommands;
}

std::span<const CommandOption> GlobalOptions() {
    return kGlobalOptions;
}

// Gives the names without the group's word, in table order: "config" yields "save" and "load". A
// name that is no group yields an empty list.
std::vector<std::string> GroupMembers(const std::string& group) {
    std::vector<std::string> members;
    // The trailing space keeps out the group's own entry and any command whose name merely begins
    // with the same letters.
    const std::string prefix = group + " ";
    for (const Command& c : kCommands) {
        const std::string name = c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind(prefix, 0) == 0) members.push_back(name.substr(prefix.size()));
    }
    return members;
}

// The result is the key under which the runner files an option's value and its being given, so the
// long name must come last in `names`.
std::string LongName(const CommandOption& option) {
    const std::string names = option.names;
    // "-y,--yes" has its comma at 2, so the text from 3 on is "--yes". With no comma, npos + 1
    // wraps to 0 and the whole name is returned, as for "--json".
    return names.substr(names.rfind(',') + 1);
}

}  // namespace quillon::cli
