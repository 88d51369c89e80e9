// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace quillon {

// The icon a message carries; errors and successes look different to the user.
enum class MessageIcon { None, Information, Error };

// The one way the core speaks to a person. The GUI shows message boxes, the CLI prints,
// tests record what was said and script the answers.
class UserPrompt {
  public:
    virtual ~UserPrompt() = default;

    // A message with an OK button.
    virtual void Message(const std::string& text, MessageIcon icon) = 0;

    // A question with OK and Cancel and no icon; true when the user chose OK.
    virtual bool Confirm(const std::string& text) = 0;
};

// A message in the system's words with, on the line below, why, when the reason is known.
inline std::string WithReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + "\n" + reason;
}

}  // namespace quillon
