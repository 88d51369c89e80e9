// SPDX-License-Identifier: MIT
#pragma once

#include "common/UserPrompt.h"
#include "ui/toolkit/ApplicationTitle.h"

namespace quillon::ui {

// Message boxes captioned "Quillon", owned by the program's front window (OwnerForNewWindow) and
// centred over it: OK, or OK and Cancel for a question. The ANSI function takes the text's bytes as
// they are.
class Win32Prompt final : public UserPrompt {
  public:
    void Message(const std::string& text, MessageIcon icon) override;
    bool Confirm(const std::string& text) override;
};

}  // namespace quillon::ui
