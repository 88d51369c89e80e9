#pragma once

#include <QMainWindow>
#include <functional>
#include <map>

class QAction;
class QScrollArea;

namespace quillon::ui {

// The main window: menu 128 and icon 128, the device view as its client, no tool or status bar.
class CMainFrame : public QMainWindow {
  public:
    static constexpr int kResourceId = 128;
    static constexpr int IdAppAbout = 57664;
    static constexpr int IdAppExit = 57665;
    static constexpr const char* kCaption = "1394 Configuration Utility ZOLT-HM7712-C3";

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Puts the view in the client area; the frame owns it.
    void SetView(QWidget* view);
    QWidget* View() const { return view_; }

    // Makes the client area no larger than `client` in either direction; never enlarges it.
    void ShrinkToFit(QSize client);
    // The client area: the window below the menu.
    QSize ClientSize() const;

    // The menu item of a command id; null when the menu has none.
    QAction* Action(int id) const;
    // Routes a command as the menu does: a handler mapped for it, else the frame's own (Exit).
    // False when nothing takes it.
    bool SendCommand(int id);
    // Commands handled outside the frame (the application's About).
    void MapCommand(int id, std::function<void()> handler);

  protected:
    // The window stays while work runs behind an InputBlocker (a scan, a firmware transfer).
    void closeEvent(QCloseEvent* event) override;

  private:
    QAction* AddMenuItem(class QMenu* menu, const char* text, int id);

    QScrollArea* client_ = nullptr;
    QWidget* view_ = nullptr;
    std::map<int, QAction*> actions_;
    std::map<int, std::function<void()>> handlers_;
};

}  // namespace quillon::ui
