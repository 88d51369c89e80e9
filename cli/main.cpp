#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <new>

#include "cli/CliApp.h"
#include "cli/ExitCode.h"

int main(int argc, char** argv) {
    // RunCli ends what a command throws with its own words; this is for what is left (the
    // command line's set-up running out of memory).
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
