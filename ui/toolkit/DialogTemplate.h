// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillon::ui {

// The id of a control that the code never addresses (labels and frames without an id).
inline constexpr int kNoId = -1;

enum class ControlKind {
    PushButton,
    DefPushButton,  // the button Enter presses
    Edit,
    CheckBox,     // automatic: a click toggles it
    RadioButton,  // automatic; style::Group on the first button of each group
    GroupBox,
    Label,         // left-aligned static text, wraps at its width
    Icon,          // text = the picture's resource name (":/..." or a file)
    DropDownList,  // items = its entries; the height is that of the list when dropped down
    Tree,
    ProgressBar,
    UpDown,  // its buddy is the control before it in the template
};

// Style notes of a control, as or-ed bits.
namespace style {
inline constexpr unsigned TabStop = 1u << 0;    // a tab stop although the kind is not one by default
inline constexpr unsigned NoTabStop = 1u << 1;  // not a tab stop although the kind is one by default
inline constexpr unsigned Group = 1u << 2;      // starts a group (radio buttons)
inline constexpr unsigned Border = 1u << 3;     // edits and trees: a frame
inline constexpr unsigned StaticEdge = 1u << 4;
inline constexpr unsigned ReadOnly = 1u << 5;
inline constexpr unsigned AutoHScroll = 1u << 6;   // edits always scroll here; kept for the record
inline constexpr unsigned VScroll = 1u << 7;       // drop-down lists: scroll bar in the dropped list
inline constexpr unsigned NoPrefix = 1u << 8;      // labels: '&' is shown as typed
inline constexpr unsigned Smooth = 1u << 9;        // progress bars
inline constexpr unsigned ArrowKeys = 1u << 10;    // up-down: Up and Down in the buddy step it
inline constexpr unsigned AlignRight = 1u << 11;   // up-down: sits at the buddy's right edge
inline constexpr unsigned SetBuddyInt = 1u << 12;  // up-down: keeps its position as text in the buddy
inline constexpr unsigned HasButtons = 1u << 13;   // trees: expand buttons
inline constexpr unsigned HasLines = 1u << 14;     // trees: connecting lines
inline constexpr unsigned NoScroll = 1u << 15;     // trees: no scroll bars, no scrolling
}  // namespace style

// A rectangle in dialog units: left, top, width, height.
struct DluRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

// One line of a dialog template. The template's order is the creation order and the tab order.
// Written with designated initializers, naming only what the line needs:
//   {.id = 1032, .kind = ControlKind::Edit, .rect = {101, 116, 31, 14},
//    .style = style::AutoHScroll | style::Border, .disabled = true}
// (Every member has an initializer so that -Wextra accepts the members left out.)
struct ControlTemplate {
    int id = kNoId;
    ControlKind kind = ControlKind::Label;
    std::string text{};
    std::vector<std::string> items{};
    DluRect rect{};
    unsigned style = 0;
    bool disabled = false;  // created disabled
};

struct DialogTemplate {
    int id = 0;
    std::string caption{};
    int cx = 0;  // client area, dialog units
    int cy = 0;
    std::string fontName = "MS Shell Dlg";
    int fontSize = 8;        // points
    bool systemMenu = true;  // a close box in the caption
    bool childForm = false;  // a borderless form inside another window, without caption
    std::vector<ControlTemplate> controls{};
};

// A control as both back ends create it. One exception to the template as written: an edit the
// template creates disabled that is the buddy of an up-down (the Advanced Options' wait time) is
// made enabled and read-only. A disabled buddy greys the Windows up-down's arrows (they then do
// nothing) and keeps the value out of the keyboard's reach on either toolkit; read-only keeps it
// from being typed into, while the arrows, Tab and the Up and Down keys in it step the value.
inline ControlTemplate AsCreated(const DialogTemplate& tmpl, std::size_t index) {
    ControlTemplate c = tmpl.controls[index];
    const bool buddy =
        index + 1 < tmpl.controls.size() && tmpl.controls[index + 1].kind == ControlKind::UpDown;
    if (c.kind == ControlKind::Edit && c.disabled && buddy) {
        c.disabled = false;
        c.style |= style::ReadOnly;
    }
    return c;
}

}  // namespace quillon::ui
