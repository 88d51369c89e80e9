// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>
#include <map>

#include "ui/app/MainFrameBase.h"

class QAction;
class QScrollArea;

namespace quillon::ui {

// The main window: menu 128 and icon 128, the device view as its client, no tool or status bar.
class CMainFrame : public QMainWindow, public MainFrameBase {
  public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Puts the view in the client area; the frame owns it.
    void SetView(QWidget* view);
    QWidget* View() const { return view_; }

    // Makes the client area `client`, smaller or larger, as far as the screen's free area allows: a
    // form that grew with the desktop's fonts or DPI opens whole, without scroll bars.
    void FitClientTo(QSize client);
    // Makes the client area at least `least` each way, as far as the screen's free area allows; a
    // larger one stays as it is.
    void GrowClientTo(QSize least);
    // The least client area the window may be given: the form's, or more while a note needs it.
    // The window grows to it and cannot be made smaller, as far as the screen's free area allows;
    // only on a smaller screen does the form scroll.
    void SetLeastClientSize(QSize least);
    // At a fractional scale (150 %, 175 %) a window's size goes to the screen in whole device
    // pixels, each edge rounded on its own, and can come back a logical pixel short: the form
    // would scroll by it. One logical pixel more each way is more than the one device pixel the
    // rounding can take; at a whole scale nothing is lost and `size` stays.
    static QSize WithRoundingMargin(QSize size, qreal scale);
    // The client area: the window below the menu.
    QSize ClientSize() const;

    // Shows the window with its caption, painted.
    void ShowWithCaption();

    // While a dialogue of the view is under way the frame takes no input: its menu and its client
    // are disabled (not the window itself, which would disable the dialogs it owns).
    void SetInputEnabled(bool enabled);
    bool InputEnabled() const;

    // The menu item of a command id; null when the menu has none.
    QAction* Action(int id) const;

  protected:
    // The window stays while work runs behind an InputBlocker (a scan, a firmware transfer).
    void closeEvent(QCloseEvent* event) override;
    void CloseFrame() override { close(); }

  private:
    // What the window has beyond its client area (the menu bar), with the window laid out anew.
    QSize ChromeSize();
    QAction* AddMenuItem(class QMenu* menu, const char* text, int id);

    QScrollArea* client_ = nullptr;
    QWidget* view_ = nullptr;
    std::map<int, QAction*> actions_;
};

}  // namespace quillon::ui
