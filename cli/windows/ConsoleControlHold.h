// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <string_view>

namespace quillon::cli {

// Windows' counterpart of held signals: while one lives, Ctrl-C and Ctrl-Break do not end the
// program, and closing the console window, logging off or shutting down waits for its end (as long
// as the system lets a program wait, a few seconds). Each event writes `note` to the console's
// error output at once and stores SIGINT (Ctrl-C, Ctrl-Break) or SIGTERM (the others) into
// `caught`, for the command to exit with after the transfer. One at a time.
class ConsoleControlHold {
  public:
    ConsoleControlHold(std::atomic<int>& caught, std::string_view note);
    ~ConsoleControlHold();
    ConsoleControlHold(const ConsoleControlHold&) = delete;
    ConsoleControlHold& operator=(const ConsoleControlHold&) = delete;

    // What the handler does with an event (CTRL_C_EVENT, ...), without waiting for the end; true
    // when the event is held. Tests send events through here.
    static bool Hold(unsigned long event);
};

}  // namespace quillon::cli
