// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "device/ForwardingTransport.h"

namespace quillon::test {

// Another transport with gates: a command to a held path blocks until the test releases the path,
// so the probes of a scan end in the order a test chooses and a path can hang for as long as it
// likes. Safe to call from several threads.
class GatedTransport final : public ForwardingTransport {
  public:
    // A gate never released lets its command through after this, so a broken test ends.
    static constexpr std::chrono::seconds kLongestHold{30};

    explicit GatedTransport(ScsiTransport& inner) : ForwardingTransport(inner) {}

    void Hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.insert(path);
    }
    void Release(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(path);
        changed_.notify_all();
    }
    void ReleaseAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override {
        const ScsiHandle h = ForwardingTransport::Open(path, why);
        std::lock_guard<std::mutex> lock(mutex_);
        if (h != kInvalidScsiHandle) paths_[h] = path;
        return h;
    }
    int Execute(ScsiHandle handle, ScsiRequest& request) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const std::string path = paths_.count(handle) ? paths_[handle] : std::string();
            changed_.wait_for(lock, kLongestHold, [&] { return held_.count(path) == 0; });
        }
        return ForwardingTransport::Execute(handle, request);
    }
    void Close(ScsiHandle handle) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paths_.erase(handle);
        }
        ForwardingTransport::Close(handle);
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> held_;
    std::map<ScsiHandle, std::string> paths_;
};

}  // namespace quillon::test
