// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "device/ScsiTransport.h"

namespace quillon {

// Wraps another transport and reports every open and command with its outcome, for `-v`.
class TracingTransport final : public ScsiTransport {
  public:
    using Sink = std::function<void(const std::string&)>;
    TracingTransport(ScsiTransport& inner, Sink sink) : inner_(inner), sink_(std::move(sink)) {}

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override;
    int Execute(ScsiHandle handle, ScsiRequest& request) override;
    void Close(ScsiHandle handle) override;
    PathInfo DescribePath(const std::string& path) const override { return inner_.DescribePath(path); }
    std::string HandleIdentity(ScsiHandle handle) const override { return inner_.HandleIdentity(handle); }
    bool PassThroughNodesExist() const override { return inner_.PassThroughNodesExist(); }
    std::string BridgeLockFolder() const override { return inner_.BridgeLockFolder(); }
    std::string OpenFailureDetail() const override { return inner_.OpenFailureDetail(); }
    std::vector<std::string> ScanPaths() const override { return inner_.ScanPaths(); }

    // "3C 01 00 00 00 00 00 00 40 00 in 64 bytes"
    static std::string FormatRequest(const ScsiRequest& request);

  private:
    void Say(const std::string& line);

    ScsiTransport& inner_;
    Sink sink_;
    std::mutex mutex_;  // probes run on several threads; keep each line whole
    std::map<ScsiHandle, std::string> paths_;
};

}  // namespace quillon
