// SPDX-License-Identifier: MIT
#pragma once

#include "ui/toolkit/FileChooser.h"

namespace quillon::ui {

// The common Open and Save As dialogs, the wide ones: the chosen name comes back in UTF-8, as the
// program's file functions take it. The filter string is the program's own, "|" turned into the separators
// Windows expects.
class Win32FileChooser final : public FileChooser {
  public:
    std::optional<std::string> ChooseOpen(const std::string& filter, Window* parent) override;
    std::optional<std::string> ChooseSave(const std::string& filter, Window* parent) override;
};

// "Name (*.x)|*.x||" as GetOpenFileName wants it: every "|" a NUL, ending in two NULs.
std::string Win32FileFilter(const std::string& filter);

}  // namespace quillon::ui
