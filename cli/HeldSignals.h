#pragma once

#include <ostream>

namespace quillon::cli {

// SIGINT and SIGTERM held while a transfer to a bridge runs: a bridge cut off in the middle of a
// configuration write or a firmware image can be left unusable, so Ctrl-C waits for the end. The
// terminal is told at once that the command stops after the transfer; afterwards Caught() gives
// the signal, and the command exits non-zero. The previous handlers come back on destruction.
class HeldSignals {
  public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // The signal that arrived while held, or 0.
    int Caught() const;

    // When one arrived: says so on `err` and gives the exit status (128 + the signal); else 0.
    int Report(std::ostream& err) const;

  private:
    struct Saved;
    Saved* saved_;
};

}  // namespace quillon::cli
