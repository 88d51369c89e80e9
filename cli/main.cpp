// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <new>

#include "cli/CliApp.h"
#include "cli/ExitCode.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

#include "common/windows/WideText.h"
#endif

namespace {

// RunCli ends what a command throws with its own words; this is for what is left (the command
// line's set-up running out of memory).
int Run(int argc, const char* const* argv) {
    try {
        return quillon::cli::RunCli(argc, argv, std::cin, std::cout, std::cerr,
                                    [](quillon::cli::CliContext& ctx) {
                                        ctx.stdinIsTerminal = isatty(STDIN_FILENO) != 0;
                                        ctx.stdoutIsTerminal = isatty(STDOUT_FILENO) != 0;
                                        ctx.stderrIsTerminal = isatty(STDERR_FILENO) != 0;
                                    });
    } catch (const std::bad_alloc&) {
        std::fputs("quillon-cli: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillon-cli: internal error: %s\n", e.what());
    } catch (...) {
        std::fputs("quillon-cli: internal error\n", stderr);
    }
    return quillon::cli::kExitInternal;
}

}  // namespace

#ifdef _WIN32
// The arguments as the system holds them, in UTF-16, passed on as UTF-8: main's would be in the
// ANSI code page, which cannot name every file. What is printed is UTF-8 too, and the console is
// told so.
int wmain(int argc, wchar_t** wargv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(quillon::Utf8FromWide(wargv[i]));
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    SetConsoleOutputCP(CP_UTF8);
    return Run(argc, argv.data());
}
#else
int main(int argc, char** argv) {
    return Run(argc, argv);
}
#endif
