/*
 * Stands in for the user in tests: messages pile up in call order for later comparison, and
 * questions get whatever the answer flag holds at that moment.
 */
#pragma once

#include <string>
#include <vector>

#include "common/UserPrompt.h"

namespace quillon::test {

// Remembers every message; answers questions with a fixed choice.
class RecordingPrompt final : public UserPrompt {
  public:
    struct Shown {
        std::string text;
        MessageIcon icon;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void Message(const std::string& text, MessageIcon icon) override { shown.push_back({text, icon}); }
    bool Confirm(const std::string&) override { return answer; }

    std::vector<Shown> shown;
    // Starts as a refusal, so a test that needs consent must set it before the code asks.
    bool answer = false;
};

// GoogleTest finds this through the argument's namespace and prints it when a comparison fails.
inline void PrintTo(const RecordingPrompt::Shown& s, std::ostream* os) {
    *os << '"' << s.text << "\" icon " << static_cast<int>(s.icon);
}

}  // namespace quillon::test
