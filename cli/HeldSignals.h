// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <ostream>

namespace quillon::cli {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT held while a transfer to a bridge runs: a bridge cut off in
// the middle of a configuration write or a firmware image can be left unusable, so they wait for
// the end. They are blocked in the thread's signal mask (threads started meanwhile, such as the
// download worker, inherit it), so no handler runs inside the pass-through call and nothing makes
// the kernel send the command again. A watcher thread takes them as they come: the first says at
// once that the command stops after the transfer, a second that the transfer cannot be cut and how
// long it may still take. Afterwards Caught() gives the first signal, and the command exits
// non-zero. The previous mask comes back on destruction, with nothing left pending.
class HeldSignals {
  public:
    // `limit`: the longest the transfer may still take (its commands' time-outs).
    explicit HeldSignals(std::chrono::seconds limit);
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // Ends the hold now: the watcher stopped, whatever is pending taken, the mask as it was.
    // Destruction does it when nobody did.
    void Release();

    // The first signal that arrived while held, or 0; complete once released.
    int Caught() const;

    // When one arrived: says so on `err` and gives the exit status (128 + the signal); else 0.
    int Report(std::ostream& err) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// "SIGINT", "SIGTERM", ...
const char* SignalName(int signal);

// That `signal` (0: none) ends the command now that the transfer has ended, on `err`, said after
// the transfer's result; gives the exit status (128 + the signal), or 0.
int ReportStop(std::ostream& err, int signal);

}  // namespace quillon::cli
