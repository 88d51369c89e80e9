// SPDX-License-Identifier: MIT
#include "cli/TerminalProgress.h"

#include <cstdio>
#include <ostream>

namespace quillon::cli {

// The start time must be set first, as PrintElapsed subtracts it.
void TerminalProgress::Show() {
    started_ = clock_.Now();
    shown_ = true;
    PrintElapsed();
}

void TerminalProgress::Close() {
    // Makes a second Close, or one without Show, print nothing.
    if (!shown_) return;
    PrintElapsed();
    out_ << '\n';
    out_.flush();
    shown_ = false;
}

void TerminalProgress::GetRange(int& lower, int& upper) {
    lower = bar_.Lower();
    upper = bar_.Upper();
}

// The bar advances even while nothing is shown, so GetPos stays right.
void TerminalProgress::StepIt() {
    bar_.StepIt();
    if (shown_) PrintElapsed();
}

void TerminalProgress::PrintElapsed() {
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(clock_.Now() - started_).count();
    char text[48];
    // The carriage return without a newline lets the next call overwrite this text. 125 seconds
    // give 2:05; minutes run on past 59.
    std::snprintf(text, sizeof text, "\rElapsed %lld:%02lld", seconds / 60, seconds % 60);
    out_ << text;
    out_.flush();
}

}  // namespace quillon::cli
