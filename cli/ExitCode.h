// SPDX-License-Identifier: MIT
#pragma once

namespace quillon::cli {

// The exit statuses of quillon-cli; docs/cli.md lists them for scripts.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,     // the operation ran and failed (a write not verified, a download failed)
    kExitUsage = 2,      // the command line is wrong
    kExitNoDevice = 3,   // no bridge found, or none matches the selector
    kExitRefused = 4,    // the input was refused (a file or value that fails its checks) or not confirmed
    kExitIoError = 5,    // a device or file could not be read
    kExitInternal = 70,  // quillon-cli itself failed (out of memory, a fault of the program)
};

// The last line of every --help.
inline constexpr const char* kExitStatusHelp =
    "Exit status: 0 ok, 1 operation failed, 2 usage, 3 no device, 4 input refused, 5 I/O error.";

}  // namespace quillon::cli
