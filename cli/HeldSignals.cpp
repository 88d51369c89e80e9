// SPDX-License-Identifier: MIT
#include "cli/HeldSignals.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include "cli/windows/ConsoleControlHold.h"
#else
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quillon::cli {

#ifdef _WIN32

namespace {

const char kNote[] =
    "\nquillon-cli: the transfer to the bridge is still running; stopping as soon as it ends\n";

}  // namespace

// Ctrl-C, Ctrl-Break and the console's close are events, not signals, on Windows: a console
// control handler holds them while the transfer runs.
struct HeldSignals::State {
    std::atomic<int> caught{0};
    std::unique_ptr<ConsoleControlHold> hold;
};
HeldSignals::HeldSignals(std::chrono::seconds) : state_(std::make_unique<State>()) {
    state_->hold = std::make_unique<ConsoleControlHold>(state_->caught, kNote);
}
HeldSignals::~HeldSignals() {
    Release();
}
void HeldSignals::Release() {
    state_->hold.reset();
}
int HeldSignals::Caught() const {
    return state_->caught.load();
}

#else

namespace {

// Wakes the watcher when the transfer is over; it is not one of the held ones.
constexpr int kWakeSignal = SIGURG;

void Say(const char* text, std::size_t length) {
    // Straight to the descriptor: the waiting thread may be drawing the progress bar on its stream.
    const ssize_t ignored = ::write(STDERR_FILENO, text, length);
    // Not checked: a note that cannot reach stderr has nowhere else to go, and the command goes on.
    (void)ignored;
}

}  // namespace

struct HeldSignals::State {
    sigset_t held{};
    sigset_t previous{};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::seconds limit{0};
    std::atomic<bool> stop{false};
    std::atomic<int> caught{0};
    std::thread watcher;
    bool watching = false;
    bool released = false;

    void Watch() {
        sigset_t waitFor = held;
        sigaddset(&waitFor, kWakeSignal);
        int received = 0;
        while (!stop.load()) {
            int signal = 0;
            if (sigwait(&waitFor, &signal) != 0 || signal == kWakeSignal) continue;
            if (received++ == 0) {
                caught.store(signal);
                static const char kNote[] =
                    "\nquillon-cli: the transfer to the bridge is still running; stopping as soon as it "
                    "ends\n";
                Say(kNote, sizeof kNote - 1);
                continue;
            }
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
            const long long left = std::max<long long>(0, (limit - elapsed).count());
            char text[256];
            const int n = std::snprintf(text, sizeof text,
                                        "\nquillon-cli: the transfer cannot be cut off without risking the "
                                        "bridge; it ends by itself within %lld s at most\n",
                                        left);
            if (n > 0) Say(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
        }
    }
};

HeldSignals::HeldSignals(std::chrono::seconds limit) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.limit = limit;
    sigemptyset(&s.held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&s.held, signal);
    sigset_t block = s.held;
    sigaddset(&block, kWakeSignal);
    pthread_sigmask(SIG_BLOCK, &block, &s.previous);
    try {
        s.watcher = std::thread([&s] { s.Watch(); });
        s.watching = true;
    } catch (const std::system_error&) {
        // No watcher: the signals stay pending until the end and are taken then, without the note.
    }
}

HeldSignals::~HeldSignals() {
    Release();
}

void HeldSignals::Release() {
    State& s = *state_;
    if (s.released) return;
    s.released = true;
    s.stop.store(true);
    if (s.watching) {
        pthread_kill(s.watcher.native_handle(), kWakeSignal);
        s.watcher.join();
    }
    // Whatever arrived without a watcher, or after it stopped, is taken here rather than delivered
    // when the mask comes back.
    sigset_t all = s.held;
    sigaddset(&all, kWakeSignal);
    const timespec now{0, 0};
    for (int signal; (signal = sigtimedwait(&all, nullptr, &now)) > 0;) {
        if (signal != kWakeSignal && s.caught.load() == 0) s.caught.store(signal);
    }
    pthread_sigmask(SIG_SETMASK, &s.previous, nullptr);
}

int HeldSignals::Caught() const {
    return state_->caught.load();
}

#endif

int HeldSignals::Report(std::ostream& err) const {
    return ReportStop(err, Caught());
}

int ReportStop(std::ostream& err, int signal) {
    if (signal == 0) return 0;
    err << "quillon-cli: stopped by " << SignalName(signal) << " after the transfer ended\n";
    return 128 + signal;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
#ifndef _WIN32
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
#endif
        default:
            return "a signal";
    }
}

}  // namespace quillon::cli
