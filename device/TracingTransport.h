// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "device/ForwardingTransport.h"

namespace quillon {

// Wraps another transport and reports every open and command with its outcome, for `-v`.
class TracingTransport final : public ForwardingTransport {
  public:
    using Sink = std::function<void(const std::string&)>;
    TracingTransport(ScsiTransport& inner, Sink sink) : ForwardingTransport(inner), sink_(std::move(sink)) {}

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override;
    int Execute(ScsiHandle handle, ScsiRequest& request) override;
    void Close(ScsiHandle handle) override;

    // "3C 01 00 00 00 00 00 00 40 00 in 64 bytes"
    static std::string FormatRequest(const ScsiRequest& request);

  private:
    void Say(const std::string& line);

    Sink sink_;
    std::mutex mutex_;  // probes run on several threads; keep each line whole
    std::map<ScsiHandle, std::string> paths_;
};

}  // namespace quillon
