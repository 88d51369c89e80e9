// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <string>

#include "ui/toolkit/DialogTemplate.h"

namespace quillon::ui {

// a * b / c rounded half away from zero; -1 when c is 0, as the Windows function of that name.
int MulDiv(int a, int b, int c);

// The font a template names, on this desktop. The Windows dialog font "MS Shell Dlg" (and its kin)
// does not exist elsewhere: it becomes the platform's default user-interface font, so that every
// dialog takes the look of the desktop it runs on. The size is the template's, grown with a desktop
// font larger than the stock one (DialogFontPoints); dialog units follow the font, so the layout
// grows with it and stays as drawn.
QFont DialogFont(const std::string& name, int pointSize);

// Dialog units of one font. A horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height; layouts drawn in these units keep their proportions with
// any font and at any scale.
class DialogUnits {
  public:
    DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

    // Base units as Windows takes them: the width of the 52 letters A-Z a-z divided by 52 and
    // rounded, and the character height.
    static DialogUnits FromFont(const QFont& font);

    int BaseX() const { return baseX_; }
    int BaseY() const { return baseY_; }

    int X(int dlu) const { return MulDiv(dlu, baseX_, 4); }
    int Y(int dlu) const { return MulDiv(dlu, baseY_, 8); }

    // Position and size are converted separately, as the dialog manager places controls.
    QRect ToPixels(const DluRect& r) const { return QRect(X(r.x), Y(r.y), X(r.cx), Y(r.cy)); }
    QSize ToPixels(int cx, int cy) const { return QSize(X(cx), Y(cy)); }

  private:
    int baseX_;
    int baseY_;
};

}  // namespace quillon::ui
