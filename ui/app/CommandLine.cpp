// SPDX-License-Identifier: MIT
#include "ui/app/CommandLine.h"

#include "common/HomePath.h"
#include "common/VersionText.h"

namespace quillon::ui {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

// Reads from left to right and stops at the first error. Options read before it stay set, so the
// error has to be checked before the options are used. When a valued option is repeated, the last
// one wins.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    AppOptions& o = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--firewire-only") {
            o.firewireOnly = true;
        } else if (a == "--simulate") {
            // An engaged but empty string selects the built-in bridges, while a disengaged
            // optional means no simulation at all.
            o.simulate = std::string();
        } else if (StartsWith(a, "--simulate=")) {
            // The prefix is 11 characters long, so "--simulate=demo" leaves "demo". An empty
            // folder has to be an error here, or it would read as the built-in set.
            o.simulate = ExpandHome(a.substr(11));
            if (o.simulate->empty()) parsed.error = "--simulate= needs a folder";
        } else if (kRendersWindows && a == "--render-windows") {
            if (i + 1 >= arguments.size()) {
                parsed.error = "--render-windows needs a folder";
            } else {
                // Advancing the index consumes the folder, so the loop does not read it again as
                // an argument of its own.
                o.renderDir = arguments[++i];
            }
        } else if (kRendersWindows && StartsWith(a, "--render-windows=")) {
            o.renderDir = a.substr(17);
            if (o.renderDir->empty()) parsed.error = "--render-windows= needs a folder";
        } else if (a == "--quit-after-first-paint") {
            // A lone "-" passes the next test and counts as a file name. Where kRendersWindows is
            // false, --render-windows ends up there as an unknown option.
            o.quitAfterFirstPaint = true;
        } else if (StartsWith(a, "-") && a != "-") {
            parsed.error = "unknown option " + a;
        }
        // Anything else names a file: started as without it.
        if (!parsed.error.empty()) break;
    }
    return parsed;
}

// Scans separately from ParseCommandLine, so an unknown option ahead of --version does not keep
// the version from being printed.
std::optional<int> AnswerInformationOptions(const std::vector<std::string>& arguments, std::ostream& out) {
    for (const std::string& a : arguments) {
        if (a == "--help" || a == "-h") {
            out << UsageText();
            return 0;
        }
        if (a == "--version") {
            out << VersionText("quillon") << '\n';
            return 0;
        }
    }
    return std::nullopt;
}

std::string UsageText() {
    std::string text = kRendersWindows
                           ? "Usage: quillon [--simulate[=DIR]] [--firewire-only] [--render-windows DIR]\n"
                           : "Usage: quillon [--simulate[=DIR]] [--firewire-only]\n";
    text +=
        "\n"
        "Configures IEEE 1394 to ATA/ATAPI bridges and updates their firmware.\n"
        "\n"
        "  --simulate             work on the built-in simulated bridges instead of the devices\n"
        "  --simulate=DIR         work on the simulated bridges of the scenario folder DIR (created\n"
        "                         with the built-in set when missing; changes persist there)\n"
        "  --firewire-only        scan only units attached over IEEE 1394; nothing is sent to\n"
        "                         internal disks\n";
    // The same constant guards the parsing, so the text lists the option only where it is
    // accepted.
    if (kRendersWindows)
        text += "  --render-windows DIR   draw every window and dialog into PNG files in DIR, then end\n";
    text +=
        "  --quit-after-first-paint  end as soon as the main window has been painted (for timing)\n"
        "  --version              show the version and end\n"
        "  -h, --help             show this text\n";
    return text;
}

}  // namespace quillon::ui
