// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "ui/toolkit/Window.h"

namespace quillon::ui {

// The Open and Save As dialogs. Filters are written as the program has them, in the Windows form
// "Firmware Binary File (*.upd)|*.upd||". The answer is the full path chosen, or nothing when the
// user cancels.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // The chosen file need not exist.
    virtual std::optional<std::string> ChooseOpen(const std::string& filter, Window* parent) = 0;
    // The user confirms before an existing file is overwritten.
    virtual std::optional<std::string> ChooseSave(const std::string& filter, Window* parent) = 0;
};

}  // namespace quillon::ui
