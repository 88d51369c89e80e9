// SPDX-License-Identifier: MIT
#include "ui/app/CAboutDialog.h"

#include "common/VersionText.h"
#include "ui/app/ApplicationIcon.h"

namespace quillon::ui {

namespace {

// clang-format off
const DialogTemplate& AboutTemplate() {
    using K = ControlKind;
    // Built once, on the first call, and shared by every About box. The rectangles are x, y,
    // width, height: the licence label ends at 50 + 178 = 228, level with the OK button's right
    // edge, which leaves 7 of the 235 units as margin.
    static const DialogTemplate t{
        .id = CAboutDialog::kTemplateId,
        .caption = "About Quillon",
        .cx = 235,
        .cy = 57,
        .controls = {
            {.kind = K::Icon, .text = kApplicationIconResource, .rect = {11, 17, 20, 20}},
            {.kind = K::Label, .text = CAboutDialog::kText, .rect = {50, 10, 119, 22}, .style = style::NoPrefix},
            {.kind = K::Label, .text = kLicenceNotice, .rect = {50, 34, 178, 18}, .style = style::NoPrefix},
            {.id = Dialog::IdOk, .kind = K::DefPushButton, .text = "OK", .rect = {178, 7, 50, 16}},
        },
    };
    return t;
}
// clang-format on

}  // namespace

// The static template outlives the dialog, so the reference handed to the base cannot dangle.
CAboutDialog::CAboutDialog(Window* parent) : Dialog(AboutTemplate(), parent) {}

}  // namespace quillon::ui
