#include <unistd.h>

#include <iostream>

#include "cli/CliApp.h"

int main(int argc, char** argv) {
    return quillon::cli::RunCli(argc, argv, std::cin, std::cout, std::cerr,
                                [](quillon::cli::CliContext& ctx) {
                                    ctx.stdinIsTerminal = isatty(STDIN_FILENO) != 0;
                                    ctx.stdoutIsTerminal = isatty(STDOUT_FILENO) != 0;
                                    ctx.stderrIsTerminal = isatty(STDERR_FILENO) != 0;
                                });
}
