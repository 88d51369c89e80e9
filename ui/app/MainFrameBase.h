// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>

namespace quillon::ui {

// What the main window is on either toolkit: menu 128 and icon 128, its caption, and the routing of
// menu commands (a handler mapped for the id, else the frame's own Exit).
class MainFrameBase {
  public:
    static constexpr int kResourceId = 128;
    static constexpr int IdAppAbout = 57664;
    static constexpr int IdAppExit = 57665;
    static constexpr int IdHistory = 32771;
    static constexpr const char* kCaption = "1394 Configuration Utility ZOLT-HM7712-C3";
    // The menu as the frame shows it: File with History and Exit, Help with About.
    static constexpr const char* kFileMenu = "&File";
    static constexpr const char* kHistoryItem = "&History...";
    static constexpr const char* kExitItem = "E&xit";
    static constexpr const char* kHelpMenu = "&Help";
    static constexpr const char* kAboutItem = "&About Quillon...";

    virtual ~MainFrameBase() = default;

    // Routes a command as the menu does: a handler mapped for it, else the frame's own (Exit).
    // False when nothing takes it.
    bool SendCommand(int id);
    // Commands handled outside the frame (the application's About).
    void MapCommand(int id, std::function<void()> handler);

  protected:
    // Exit: closes the window; the document never holds unsaved changes, so nothing is asked.
    virtual void CloseFrame() = 0;

  private:
    std::map<int, std::function<void()>> handlers_;
};

}  // namespace quillon::ui
