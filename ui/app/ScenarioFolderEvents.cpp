// SPDX-License-Identifier: MIT
#include "ui/app/ScenarioFolderEvents.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/PathText.h"

namespace quillon::ui {

namespace {

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

ScenarioFolderEvents::ScenarioFolderEvents(std::string folder) : folder_(std::move(folder)) {}

ScenarioFolderEvents::~ScenarioFolderEvents() = default;

std::string ScenarioFolderEvents::Fingerprint(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> entries;
    std::error_code ec;
    for (fs::directory_iterator it(PathFromText(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = PathText(it->path().filename());
        if (!EndsWith(name, ".bridge") && !EndsWith(name, ".firmware")) continue;
        std::error_code e;
        // The entry itself: a link there is no bridge file (the simulator refuses it) but counts.
        const fs::file_status status = fs::symlink_status(it->path(), e);
        const auto size = fs::is_regular_file(status) ? fs::file_size(it->path(), e) : 0;
        const auto time = fs::last_write_time(it->path(), e).time_since_epoch().count();
        entries.push_back(name + '\t' + std::to_string(static_cast<int>(status.type())) + '\t' +
                          std::to_string(size) + '\t' + std::to_string(time));
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries) all += e + '\n';
    return all;
}

void ScenarioFolderEvents::Watch(std::function<void()> changed) {
    changed_ = std::move(changed);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        known_ = Fingerprint(folder_);
    }
    notifier_ = std::make_unique<FolderNotifier>(folder_, [this] { OnFolderNotified(); });
}

void ScenarioFolderEvents::BeginOwnWrite() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++ownWrites_;
}

void ScenarioFolderEvents::EndOwnWrite() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--ownWrites_ == 0) known_ = Fingerprint(folder_);
}

void ScenarioFolderEvents::OnFolderNotified() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A write of ours is under way: its end says what the folder is.
        if (ownWrites_ > 0) return;
        std::string now = Fingerprint(folder_);
        if (now == known_) return;
        known_ = std::move(now);
    }
    if (changed_) changed_();
}

}  // namespace quillon::ui
