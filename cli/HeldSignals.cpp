#include "cli/HeldSignals.h"

#include <atomic>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#include "cli/windows/ConsoleControlHold.h"
#else
#include <unistd.h>
#endif

namespace quillon::cli {
namespace {

std::atomic<int> g_caught{0};

const char kNote[] =
    "\nquillon-cli: the transfer to the bridge is still running; stopping as soon as it ends\n";

#ifndef _WIN32
void Hold(int signal) {
    g_caught.store(signal);
    const ssize_t ignored = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
    (void)ignored;
}
#endif

}  // namespace

#ifdef _WIN32

// Ctrl-C, Ctrl-Break and the console's close are events, not signals, on Windows.
struct HeldSignals::Saved {
    ConsoleControlHold hold{g_caught, kNote};
};
HeldSignals::HeldSignals() : saved_((g_caught.store(0), new Saved)) {}
HeldSignals::~HeldSignals() {
    delete saved_;
}

#else

struct HeldSignals::Saved {
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

HeldSignals::HeldSignals() : saved_(new Saved) {
    g_caught.store(0);
    struct sigaction hold {};
    hold.sa_handler = Hold;
    sigemptyset(&hold.sa_mask);
    hold.sa_flags = SA_RESTART;
    sigaction(SIGINT, &hold, &saved_->interrupt);
    sigaction(SIGTERM, &hold, &saved_->terminate);
}

HeldSignals::~HeldSignals() {
    sigaction(SIGINT, &saved_->interrupt, nullptr);
    sigaction(SIGTERM, &saved_->terminate, nullptr);
    delete saved_;
}

#endif

int HeldSignals::Caught() const {
    return g_caught.load();
}

int HeldSignals::Report(std::ostream& err) const {
    const int signal = Caught();
    if (signal == 0) return 0;
    err << "quillon-cli: stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM")
        << " after the transfer ended\n";
    return 128 + signal;
}

}  // namespace quillon::cli
