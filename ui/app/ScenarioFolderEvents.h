// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ui/app/DeviceEventSource.h"
#include "ui/app/FolderNotifier.h"

namespace quillon::ui {

// A scenario folder (--simulate=DIR) as the machine's devices: when another program changes the
// bridges' files there (NAME.bridge, their firmware images), the window hears of it as of a
// hotplug. Only those files count: the lock file and the history folder change with every write.
// What this program writes there itself is no event: its writes are bracketed (OwnWrite), and the
// folder as it stands after one is the folder known, however late the system reports the change.
class ScenarioFolderEvents final : public DeviceEventSource {
  public:
    explicit ScenarioFolderEvents(std::string folder);
    ~ScenarioFolderEvents() override;

    // Takes the folder as it stands now as the known one and starts watching it.
    void Watch(std::function<void()> changed) override;

    // This program writes to the folder (from any thread) between Begin and End; what the
    // system reports meanwhile, or later about the same state, is no change.
    void BeginOwnWrite();
    void EndOwnWrite();

    // The system said the folder changed (UI thread): tells the watcher when the bridges' files
    // differ from the ones known, and then knows them as they are.
    void OnFolderNotified();

    // The system watches the folder.
    bool Watching() const { return notifier_ && notifier_->Active(); }

    // What the bridges' files are now: names, sizes and change times.
    static std::string Fingerprint(const std::string& folder);

  private:
    std::string folder_;
    std::function<void()> changed_;
    std::unique_ptr<FolderNotifier> notifier_;
    std::mutex mutex_;
    int ownWrites_ = 0;  // writes of this program under way
    std::string known_;  // the bridges' files as this program last saw or left them
};

// Brackets one write of this program to the scenario folder.
class OwnWriteScope {
  public:
    explicit OwnWriteScope(ScenarioFolderEvents* events) : events_(events) {
        if (events_) events_->BeginOwnWrite();
    }
    ~OwnWriteScope() {
        if (events_) events_->EndOwnWrite();
    }
    OwnWriteScope(const OwnWriteScope&) = delete;
    OwnWriteScope& operator=(const OwnWriteScope&) = delete;

  private:
    ScenarioFolderEvents* events_;
};

}  // namespace quillon::ui
