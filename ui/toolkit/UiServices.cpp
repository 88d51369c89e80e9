// SPDX-License-Identifier: MIT
#include "ui/toolkit/UiServices.h"

#include <utility>

#if defined(QUILLON_TOOLKIT_WIN32)
#include "ui/toolkit/win32/Win32FileChooser.h"
#include "ui/toolkit/win32/Win32Prompt.h"
#else
#include "ui/toolkit/qt/QtFileChooser.h"
#include "ui/toolkit/qt/QtPrompt.h"
#endif

namespace quillon::ui {

namespace {

#if defined(QUILLON_TOOLKIT_WIN32)
using RealPrompt = Win32Prompt;
using RealFileChooser = Win32FileChooser;
#else
using RealPrompt = QtPrompt;
using RealFileChooser = QtFileChooser;
#endif

// Replacements now in force, not owned here, so each must outlive its time in place; null selects
// the real service.
UserPrompt* gPrompt = nullptr;
FileChooser* gFiles = nullptr;
ModalRunner* gModal = nullptr;

}  // namespace

// The static is constructed on the first call, even while a replacement is in place.
UserPrompt& Prompt() {
    static RealPrompt real;
    return gPrompt ? *gPrompt : real;
}

FileChooser& Files() {
    static RealFileChooser real;
    return gFiles ? *gFiles : real;
}

ModalRunner& Modal() {
    static ExecModalRunner real;
    return gModal ? *gModal : real;
}

UserPrompt* SetPrompt(UserPrompt* prompt) {
    return std::exchange(gPrompt, prompt);
}
FileChooser* SetFileChooser(FileChooser* files) {
    return std::exchange(gFiles, files);
}
ModalRunner* SetModalRunner(ModalRunner* modal) {
    return std::exchange(gModal, modal);
}

ScopedServices::ScopedServices(UserPrompt* prompt, FileChooser* files, ModalRunner* modal)
    : prompt_(nullptr),
      files_(nullptr),
      modal_(nullptr),
      setPrompt_(prompt),
      setFiles_(files),
      setModal_(modal) {
    // The flags tell "left alone" from "replaced a null": without them the destructor could not
    // know whether a null prompt_ has to be put back.
    if (setPrompt_) prompt_ = SetPrompt(prompt);
    if (setFiles_) files_ = SetFileChooser(files);
    if (setModal_) modal_ = SetModalRunner(modal);
}

// Puts back what the constructor found, so nested scopes must end in reverse order; otherwise an
// outer scope's service would be restored too late or overwritten.
ScopedServices::~ScopedServices() {
    if (setPrompt_) SetPrompt(prompt_);
    if (setFiles_) SetFileChooser(files_);
    if (setModal_) SetModalRunner(modal_);
}

}  // namespace quillon::ui
