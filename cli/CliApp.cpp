#include "cli/CliApp.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/ExitCode.h"
#include "cli/FirmwareCommand.h"
#include "cli/ListCommand.h"
#include "cli/ShowCommand.h"
#include "cli/ConfigCommand.h"
#include "cli/SetCommand.h"
#include "cli/RaidCommand.h"
#include "cli/HistoryCommand.h"
#include "device/WriteRecorder.h"

namespace quillon::cli {

int RunCli(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
           const std::function<void(CliContext&)>& configure) {
    CliContext ctx(in, out, err);

    CLI::App app{"quillon-cli: configure IEEE 1394 to ATA/ATAPI bridges", "quillon-cli"};
    app.require_subcommand(1);
    app.footer("Exit status: 0 ok, 1 operation failed, 2 usage, 3 no device, 4 input refused, 5 I/O error.");
    std::string simulateDir;
    bool simulateBuiltin = false;
    app.add_flag("--simulate", simulateBuiltin,
                 "--simulate[=DIR]: use simulated bridges, the built-in set, or the scenario in DIR "
                 "(created with the built-in set when missing; changes persist there)");
    // `--simulate=DIR` is rewritten to this before parsing, so a bare `--simulate` never takes
    // the command after it as its folder.
    app.add_option("--simulate-dir", simulateDir)->group("");
    app.add_flag("-v,--verbose", ctx.verbose, "Print every command sent and its outcome to stderr");
    app.add_option("--sysfs-root", ctx.sysfsRoot)->group("");
    app.add_option("--dev-root", ctx.devRoot)->group("");

    std::vector<Command> commands;
    commands.push_back(RegisterListCommand(app, ctx));
    commands.push_back(RegisterFirmwareCommand(app, ctx));
    commands.push_back(RegisterPowerCycleCommand(app, ctx));
    commands.push_back(RegisterShowCommand(app, ctx));
    commands.push_back(RegisterConfigCommand(app, ctx));
    commands.push_back(RegisterSetCommand(app, ctx));
    commands.push_back(RegisterRaidCommand(app, ctx));
    commands.push_back(RegisterHistoryCommand(app, ctx));
    commands.push_back(RegisterRestoreCommand(app, ctx));

    std::vector<std::string> args;  // CLI11 takes them last first
    for (int i = argc - 1; i >= 1; --i) {
        std::string a = argv[i];
        if (a.rfind("--simulate=", 0) == 0) {
            args.push_back(a.substr(11));
            args.push_back("--simulate-dir");
        } else {
            args.push_back(a);
        }
    }
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        std::ostringstream o, x;
        const int code = app.exit(e, o, x);
        out << o.str();
        err << x.str();
        return code == 0 ? kExitOk : kExitUsage;
    }
    if (!simulateDir.empty()) {
        ctx.simulate = simulateDir;
    } else if (simulateBuiltin) {
        ctx.simulate = std::string();
    }
    if (configure) configure(ctx);
    int status = kExitUsage;
    try {
        // Every write through the core records the block it replaces in this history.
        struct Recorder {
            explicit Recorder(WriteRecorder* r) { InstallWriteRecorder(r); }
            ~Recorder() { InstallWriteRecorder(nullptr); }
        } recorder(ctx.History());
        for (const Command& c : commands) {
            if (c.app->parsed()) {
                status = c.run();
                break;
            }
        }
    } catch (const std::exception& e) {
        err << "quillon-cli: " << e.what() << '\n';
        return kExitIoError;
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
