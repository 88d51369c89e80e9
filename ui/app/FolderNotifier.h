// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quillon::ui {

// Tells the UI thread that an entry of a folder (not of its subfolders) was made, changed, renamed
// or removed: inotify on Linux (qt/), a change notification handle on Windows (win32/). Several
// changes may come as one call, and a call may come for a change that changed nothing.
class FolderNotifier {
  public:
    FolderNotifier(const std::string& folder, std::function<void()> changed);
    ~FolderNotifier();
    FolderNotifier(const FolderNotifier&) = delete;
    FolderNotifier& operator=(const FolderNotifier&) = delete;

    // False when the system would not watch the folder (then nothing is ever told).
    bool Active() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quillon::ui
