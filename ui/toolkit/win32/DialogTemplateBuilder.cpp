// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/DialogTemplateBuilder.h"

// The other Windows headers need what <windows.h> declares.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>

#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {
namespace {

// Serialises a dialog description into the flat run of 16-bit words that the Windows dialog
// manager parses. BuildDialogTemplate drives it: header first, then the font, then one item per
// control, everything appended through one Writer whose word vector is the only state. StyleOf and
// WriteClass turn a control's kind into window styles and a window class, and the two have to
// agree for each kind. The format carries no field names or offsets, so the order and width of the
// writes are the layout: one added, dropped or moved shifts whatever follows.
class Writer {
  public:
    void Word(std::uint16_t w) { words_.push_back(w); }
    // Low word first, as a DWORD lies in memory on Windows: 0x00010002 goes out as 0x0002, 0x0001.
    // It adds no padding, so alignment is up to the caller.
    void Dword(std::uint32_t d) {
        Word(static_cast<std::uint16_t>(d & 0xFFFF));
        Word(static_cast<std::uint16_t>(d >> 16));
    }
    // The closing zero is written for an empty string too, which then takes exactly one word.
    void Text(const std::wstring& s) {
        for (wchar_t c : s) Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    // Counts from the start of the buffer: 33 words get a zero and become 34, while 34 stay as
    // they are.
    void AlignDword() {
        if (words_.size() % 2) Word(0);
    }
    std::vector<std::uint16_t> Take() { return std::move(words_); }

  private:
    std::vector<std::uint16_t> words_;
};

bool IsTabStopByDefault(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::Edit:
        case ControlKind::DropDownList:
        case ControlKind::Tree:
            return true;
        default:
            return false;
    }
}

DWORD StyleOf(const ControlTemplate& c) {
    DWORD s = WS_CHILD | WS_VISIBLE;
    if (c.disabled) s |= WS_DISABLED;
    // NoTabStop only cancels a kind's default; TabStop wins when both are set. A check box or
    // radio button has no default here and needs TabStop to be reached by Tab.
    if ((IsTabStopByDefault(c.kind) && !(c.style & style::NoTabStop)) || (c.style & style::TabStop))
        s |= WS_TABSTOP;
    if (c.style & style::Group) s |= WS_GROUP;
    if (c.style & style::Border) s |= WS_BORDER;
    switch (c.kind) {
        case ControlKind::PushButton:
            return s | BS_PUSHBUTTON;
        case ControlKind::DefPushButton:
            return s | BS_DEFPUSHBUTTON;
        case ControlKind::Edit:
            s |= ES_LEFT | ES_AUTOHSCROLL;
            return (c.style & style::ReadOnly) ? s | ES_READONLY : s;
        case ControlKind::CheckBox:
            return s | BS_AUTOCHECKBOX;
        case ControlKind::RadioButton:
            return s | BS_AUTORADIOBUTTON;
        case ControlKind::GroupBox:
            return s | BS_GROUPBOX;
        case ControlKind::Label:
            // Without SS_NOPREFIX a static control takes "&" as the mark of an access key and does
            // not show it.
            return s | SS_LEFT | ((c.style & style::NoPrefix) ? SS_NOPREFIX : 0);
        case ControlKind::Icon:
            return s | SS_ICON;
        case ControlKind::DropDownList:
            return s | CBS_DROPDOWNLIST | ((c.style & style::VScroll) ? WS_VSCROLL : 0);
        case ControlKind::Tree:
            if (c.style & style::HasButtons) s |= TVS_HASBUTTONS;
            if (c.style & style::HasLines) s |= TVS_HASLINES;
            if (c.style & style::NoScroll) s |= TVS_NOSCROLL;
            // Keeps the selected item marked while the focus is elsewhere.
            return s | TVS_SHOWSELALWAYS;
        case ControlKind::ProgressBar:
            return (c.style & style::Smooth) ? s | PBS_SMOOTH : s;
        case ControlKind::UpDown:
            if (c.style & style::ArrowKeys) s |= UDS_ARROWKEYS;
            if (c.style & style::AlignRight) s |= UDS_ALIGNRIGHT;
            if (c.style & style::SetBuddyInt) s |= UDS_SETBUDDYINT;
            // The buddy is the control before it in the template, which is the one before it in
            // the window order.
            return s | UDS_AUTOBUDDY | UDS_NOTHOUSANDS;
    }
    return s;
}

// The predefined classes by atom, the common controls by name.
void WriteClass(Writer& w, ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::GroupBox:
            // 0xFFFF says that a class atom follows instead of a name. These five kinds share the
            // button class, so only the BS_ style from StyleOf tells them apart.
            w.Word(0xFFFF);
            w.Word(0x0080);
            return;
        case ControlKind::Edit:
            w.Word(0xFFFF);
            w.Word(0x0081);
            return;
        case ControlKind::Label:
        case ControlKind::Icon:
            w.Word(0xFFFF);
            w.Word(0x0082);
            return;
        case ControlKind::DropDownList:
            w.Word(0xFFFF);
            w.Word(0x0085);
            return;
        case ControlKind::Tree:
            // Classes given by name must be registered before the dialog is created; Dialog does
            // that with EnsureCommonControls.
            w.Text(WC_TREEVIEWW);
            return;
        case ControlKind::ProgressBar:
            w.Text(PROGRESS_CLASSW);
            return;
        case ControlKind::UpDown:
            w.Text(UPDOWN_CLASSW);
            return;
    }
}

std::wstring FontName(const std::string& name) {
    return WidenLatin1(name);
}

}  // namespace

std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& tmpl, double desktopPoints) {
    Writer w;
    // The named font as it is: "MS Shell Dlg" maps to the system's dialog font (DS_SHELLFONT would
    // take the wider "MS Shell Dlg 2" instead, and labels drawn to fit would wrap).
    DWORD style = DS_SETFONT;
    if (tmpl.childForm) {
        style |= WS_CHILD | DS_CONTROL;
    } else {
        style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        if (tmpl.systemMenu) style |= WS_SYSMENU;
    }
    w.Word(1);       // dlgVer
    w.Word(0xFFFF);  // signature: the extended form
    w.Dword(0);      // helpID
    // Lets Tab in the surrounding dialog move into the form's own controls.
    w.Dword(tmpl.childForm ? WS_EX_CONTROLPARENT : 0);
    w.Dword(style);
    // The dialog manager reads exactly this many items, so the loop below must write one for each
    // control.
    w.Word(static_cast<std::uint16_t>(tmpl.controls.size()));
    w.Word(0);  // x, y: placed by the program
    w.Word(0);
    w.Word(static_cast<std::uint16_t>(tmpl.cx));
    w.Word(static_cast<std::uint16_t>(tmpl.cy));
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(WidenLatin1(tmpl.caption));
    // The size, weight, italic and charset, and face name are read only because DS_SETFONT is set;
    // the flag and these four fields go together.
    w.Word(static_cast<std::uint16_t>(DialogFontPoints(tmpl.fontSize, desktopPoints)));
    w.Word(FW_NORMAL);
    w.Word(static_cast<std::uint16_t>(DEFAULT_CHARSET << 8));  // italic 0, charset
    w.Text(FontName(tmpl.fontName));
    for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
        const ControlTemplate c = AsCreated(tmpl, i);
        // Each item has to start on a DWORD boundary, and the variable-length texts before it can
        // end on an odd word.
        w.AlignDword();
        w.Dword(0);  // helpID
        DWORD exStyle = (c.style & style::StaticEdge) ? WS_EX_STATICEDGE : 0;
        // A bordered edit gets the sunken edge in place of the thin line StyleOf adds, which is
        // masked out below; with both it would have two frames.
        if (c.kind == ControlKind::Edit && (c.style & style::Border)) exStyle |= WS_EX_CLIENTEDGE;
        w.Dword(exStyle);
        DWORD s = StyleOf(c);
        if (c.kind == ControlKind::Edit) s &= ~static_cast<DWORD>(WS_BORDER);  // the client edge is the frame
        w.Dword(s);
        w.Word(static_cast<std::uint16_t>(c.rect.x));
        w.Word(static_cast<std::uint16_t>(c.rect.y));
        w.Word(static_cast<std::uint16_t>(c.rect.cx));
        w.Word(static_cast<std::uint16_t>(c.rect.cy));
        w.Dword(static_cast<std::uint32_t>(c.id));  // kNoId is the usual -1
        WriteClass(w, c.kind);
        // For an SS_ICON static the title names an icon resource to load, so an icon's text is
        // left out.
        w.Text(c.kind == ControlKind::Icon ? std::wstring() : WidenLatin1(c.text));
        w.Word(0);  // no creation data
    }
    return w.Take();
}

}  // namespace quillon::ui
