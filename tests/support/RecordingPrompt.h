// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/UserPrompt.h"

namespace quillon::test {

// Remembers what was said and asked; answers every question with `answer`.
class RecordingPrompt final : public UserPrompt {
  public:
    struct Shown {
        std::string text;
        MessageIcon icon = MessageIcon::None;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void Message(const std::string& text, MessageIcon icon) override { shown.push_back({text, icon}); }
    bool Confirm(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }

    // The last message; an empty one without an icon while nothing was said.
    Shown Last() const { return shown.empty() ? Shown{} : shown.back(); }

    std::vector<Shown> shown;
    std::vector<std::string> questions;
    bool answer = true;
};

inline void PrintTo(const RecordingPrompt::Shown& s, std::ostream* os) {
    *os << '"' << s.text << "\" icon " << static_cast<int>(s.icon);
}

}  // namespace quillon::test
