// SPDX-License-Identifier: MIT
#include "ui/toolkit/ModalRunner.h"

#include "ui/toolkit/qt/Dialog.h"

namespace quillon::ui {

// Runs the dialog in Qt's nested event loop until it ends.
int ExecModalRunner::RunModal(Dialog& dialog) {
    return dialog.exec();
}

}  // namespace quillon::ui
