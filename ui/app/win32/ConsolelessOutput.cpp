// SPDX-License-Identifier: MIT
#include "ui/app/win32/ConsolelessOutput.h"

#include <iostream>
#include <string>

namespace quillon::ui {

// Points std::cout and std::cerr at one shared buffer, so that Show can present both in the order
// they were written, and gives them their old buffers back at the end.
ConsolelessOutput::ConsolelessOutput()
    : out_(std::cout.rdbuf(kept_.rdbuf())), err_(std::cerr.rdbuf(kept_.rdbuf())) {}

ConsolelessOutput::~ConsolelessOutput() {
    // The destructor's body runs before kept_ is destroyed, so the streams have left its buffer by
    // then.
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
}

void ConsolelessOutput::Show(UserPrompt& prompt, int exitCode) const {
    std::string text = kept_.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty()) return;
    prompt.Message(text, exitCode == 0 ? MessageIcon::Information : MessageIcon::Error);
}

}  // namespace quillon::ui
