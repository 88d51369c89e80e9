// SPDX-License-Identifier: MIT
#include "ui/app/CProgressDialog.h"

#include "ui/app/InputBlocker.h"

namespace quillon::ui {

namespace {

// clang-format off
const DialogTemplate& ProgressTemplate() {
    using K = ControlKind;
    static const DialogTemplate t{
        .id = CProgressDialog::kTemplateId,
        .caption = CProgressDialog::kCaption,
        .cx = 219,
        .cy = 30,
        .systemMenu = false,
        .controls = {
            {.id = CProgressDialog::IdProgress, .kind = K::ProgressBar, .rect = {7, 7, 205, 16},
             .style = style::Smooth | style::Border | style::StaticEdge},
        },
    };
    return t;
}
// clang-format on

}  // namespace

CProgressDialog::CProgressDialog(Window* owner) : Dialog(ProgressTemplate(), owner) {
    bar_ = Progress(IdProgress);
    // Closing this window must never end the program, whichever windows are left.
    KeepProgramOnClose();
}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::Show() {
    Create();
    blocker_ = std::make_unique<InputBlocker>();
    // Over its owner, the window the download was started from, rather than wherever a new window
    // lands.
    ShowOverActiveWindow();
}

void CProgressDialog::Close() {
    HideWindow();
    blocker_.reset();
}

void CProgressDialog::GetRange(int& lower, int& upper) {
    lower = bar_->Lower();
    upper = bar_->Upper();
}

void CProgressDialog::SetStep(int step) {
    bar_->SetStep(step);
}

int CProgressDialog::GetPos() {
    return bar_->Pos();
}

void CProgressDialog::StepIt() {
    bar_->StepIt();
}

}  // namespace quillon::ui
