// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>

#include "ui/toolkit/FileChooser.h"

class QFileDialog;

namespace quillon::ui {

// "Name (*.a)|*.a|Other|*.b;*.c||" becomes "Name (*.a);;Other (*.b *.c)": Qt reads the patterns from
// the parentheses of each name, so a name without them gets them added.
QString QtFileFilter(const std::string& windowsFilter);

// The file dialogs of Qt, set up as the program wants them: the given filter, no default extension
// (a name typed without one is used as typed), an empty file name to start with.
class QtFileChooser final : public FileChooser {
  public:
    enum class Mode { Open, Save };

    std::optional<std::string> ChooseOpen(const std::string& filter, QWidget* parent) override;
    std::optional<std::string> ChooseSave(const std::string& filter, QWidget* parent) override;

    // The dialog, ready to exec().
    static std::unique_ptr<QFileDialog> BuildDialog(Mode mode, const std::string& filter, QWidget* parent);

  private:
    static std::optional<std::string> Run(Mode mode, const std::string& filter, QWidget* parent);
};

}  // namespace quillon::ui
