// SPDX-License-Identifier: MIT
#pragma once

#include "ui/toolkit/DialogTemplate.h"

namespace quillon::ui::testing {

// One control of every kind, laid out like the program's dialogs.
inline DialogTemplate SampleTemplate() {
    using K = ControlKind;
    // Shared by the two edits, 1002 and 1004, which differ in that 1004 is disabled.
    const unsigned edit = style::AutoHScroll | style::Border;
    // Order matters in this list. Radio buttons group by position: 1006 opens a group that 1007
    // joins, and 1008 opens the next one with 1009, so a button put between them would change the
    // groups. The up-down 1003 follows edit 1002 and starts at x = 110, exactly where that edit
    // ends (70 + 40). Several kinds appear both enabled and disabled. In "RAID &Type:" the
    // ampersand marks the access key and "&&" stands for a literal one, while 1016 sets NoPrefix,
    // which turns this reading off. Controls with kNoId cannot be told apart by id.
    return DialogTemplate{
        .id = 900,
        .caption = "Sample Dialog",
        .cx = 230,
        .cy = 190,
        .controls =
            {
                {.id = 1001,
                 .kind = K::DropDownList,
                 .items = {"None RAID", "Span"},
                 .rect = {70, 14, 70, 60},
                 .style = style::VScroll},
                {.id = 1002, .kind = K::Edit, .rect = {70, 32, 40, 12}, .style = edit},
                {.id = 1003,
                 .kind = K::UpDown,
                 .rect = {110, 32, 11, 14},
                 .style = style::ArrowKeys | style::AlignRight | style::SetBuddyInt},
                {.id = 1004, .kind = K::Edit, .rect = {70, 50, 52, 12}, .style = edit, .disabled = true},
                {.id = 1005,
                 .kind = K::CheckBox,
                 .text = "Vendor text from ATA/ATAPI device",
                 .rect = {14, 76, 140, 10}},
                {.id = 1006,
                 .kind = K::RadioButton,
                 .text = "Use Product ID",
                 .rect = {14, 90, 64, 10},
                 .style = style::Group},
                {.id = 1007, .kind = K::RadioButton, .text = "User Defined Value", .rect = {84, 90, 77, 10}},
                {.id = 1008,
                 .kind = K::RadioButton,
                 .text = "Left",
                 .rect = {14, 104, 40, 10},
                 .style = style::Group,
                 .disabled = true},
                {.id = 1009,
                 .kind = K::RadioButton,
                 .text = "Right",
                 .rect = {84, 104, 40, 10},
                 .disabled = true},
                {.id = 1010,
                 .kind = K::ProgressBar,
                 .rect = {14, 122, 150, 12},
                 .style = style::Smooth | style::Border},
                {.id = 1011,
                 .kind = K::Tree,
                 .rect = {160, 10, 62, 60},
                 .style = style::Border | style::NoScroll},
                {.id = 1, .kind = K::DefPushButton, .text = "OK", .rect = {55, 168, 50, 14}},
                {.id = 2, .kind = K::PushButton, .text = "Cancel", .rect = {115, 168, 50, 14}},
                {.id = 1012,
                 .kind = K::PushButton,
                 .text = "Disabled ...",
                 .rect = {172, 122, 50, 14},
                 .disabled = true},
                {.id = kNoId, .kind = K::Label, .text = "RAID &Type:", .rect = {12, 16, 50, 8}},
                {.id = 1013, .kind = K::Label, .text = "Number Of Drives:", .rect = {12, 34, 59, 8}},
                {.id = 1014,
                 .kind = K::Label,
                 .text = "Stripe && Size:",
                 .rect = {12, 52, 50, 8},
                 .disabled = true},
                {.id = kNoId, .kind = K::GroupBox, .text = "RAID Parameters", .rect = {7, 3, 146, 62}},
                {.id = 1015,
                 .kind = K::GroupBox,
                 .text = "Device Order",
                 .rect = {7, 66, 200, 52},
                 .disabled = true},
                {.id = kNoId, .kind = K::Icon, .text = ":/no-such-icon", .rect = {180, 140, 20, 20}},
                {.id = 1016,
                 .kind = K::Label,
                 .text = "A&&B",
                 .rect = {12, 140, 40, 8},
                 .style = style::NoPrefix},
            },
    };
}

}  // namespace quillon::ui::testing
