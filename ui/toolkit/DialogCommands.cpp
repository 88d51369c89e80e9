// SPDX-License-Identifier: MIT
// The default command handlers every dialog has, the same on either back end: OK exchanges the
// data and ends the dialog only when every control's value was taken; Cancel ends it as it stands.
#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

void Dialog::OnInitDialog() {
    UpdateData(false);
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(IdOk);
}

void Dialog::OnCancel() {
    EndDialog(IdCancel);
}

bool Dialog::OnUnmappedCommand(int id) {
    if (id == IdOk) {
        OnOK();
        return true;
    }
    if (id == IdCancel) {
        OnCancel();
        return true;
    }
    return false;
}

}  // namespace quillon::ui
