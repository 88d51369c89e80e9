#pragma once

#include <string>
#include <vector>

#include "common/UserPrompt.h"

namespace quillon::test {

// Remembers what was said and asked; answers every question with `answer`.
class RecordingPrompt final : public UserPrompt {
  public:
    struct Said {
        std::string text;
        MessageIcon icon;
    };

    void Message(const std::string& text, MessageIcon icon) override { messages.push_back({text, icon}); }
    bool Confirm(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }

    std::vector<Said> messages;
    std::vector<std::string> questions;
    bool answer = true;
};

}  // namespace quillon::test
