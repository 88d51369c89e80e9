#pragma once

#include "ui/toolkit/FileChooser.h"

namespace quillon::ui {

// The common Open and Save As dialogs (the ANSI ones, as the program's files are opened with
// narrow paths). The filter string is the program's own, "|" turned into the separators Windows
// expects.
class Win32FileChooser final : public FileChooser {
  public:
    std::optional<std::string> ChooseOpen(const std::string& filter, Window* parent) override;
    std::optional<std::string> ChooseSave(const std::string& filter, Window* parent) override;
};

// "Name (*.x)|*.x||" as GetOpenFileName wants it: every "|" a NUL, ending in two NULs.
std::string Win32FileFilter(const std::string& filter);

}  // namespace quillon::ui
