// SPDX-License-Identifier: MIT
#pragma once

#include "common/UserPrompt.h"
#include "ui/toolkit/FileChooser.h"
#include "ui/toolkit/ModalRunner.h"

namespace quillon::ui {

// The three ways the user interface waits for the user, reached from one place so that tests can
// replace them: message boxes, file dialogs and modal dialogs. By default they are the real ones of the back
// end.
UserPrompt& Prompt();
FileChooser& Files();
ModalRunner& Modal();

// Puts a service in place (nullptr: the real one again); returns the one it replaces.
UserPrompt* SetPrompt(UserPrompt* prompt);
FileChooser* SetFileChooser(FileChooser* files);
ModalRunner* SetModalRunner(ModalRunner* modal);

// Puts the given services in place for its lifetime (nullptr leaves that one as it is) and restores
// the previous ones after.
class ScopedServices {
  public:
    ScopedServices(UserPrompt* prompt, FileChooser* files, ModalRunner* modal);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

  private:
    UserPrompt* prompt_;
    FileChooser* files_;
    ModalRunner* modal_;
    bool setPrompt_;
    bool setFiles_;
    bool setModal_;
};

}  // namespace quillon::ui
