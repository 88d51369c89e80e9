/*
 * Blocks in the dialog's exec() and passes its result back unchanged.
 */
#include "ui/toolkit/ModalRunner.h"

#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

int ExecModalRunner::RunModal(Dialog& dialog) {
    return dialog.exec();
}

}  // namespace quillon::ui
