// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillon::ui {

// What the desktop program is asked to do at start-up.
struct AppOptions {
    bool help = false;
    bool version = false;
    bool firewireOnly = false;             // scan FireWire-attached units only
    std::optional<std::string> simulate;   // "" for the built-in bridges, else a scenario folder
    std::optional<std::string> renderDir;  // draw every window into PNG files there, then end
    bool quitAfterFirstPaint = false;      // end once the main window has been painted (benchmarks)
};

// Whether this program draws its windows into files (--render-windows): the Qt one does; the
// Windows one neither takes nor lists the option (its pictures are screen shots).
#if defined(QUILLON_TOOLKIT_WIN32)
inline constexpr bool kRendersWindows = false;
#else
inline constexpr bool kRendersWindows = true;
#endif

struct ParsedCommandLine {
    AppOptions options;
    std::string error;  // empty when the arguments were understood
};

// The arguments after the program's name, as left by Qt's own options. A file name is accepted and
// ignored: the program keeps no documents, so it starts as without one.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The options this program takes, and no other.
std::string UsageText();

// --help (-h) and --version, the first of them anywhere in the arguments: its text on `out` and
// the status to end with; nothing when neither is given. They need no display and no window, so
// each program's entry asks this before it makes either, whatever else the arguments hold.
std::optional<int> AnswerInformationOptions(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace quillon::ui
