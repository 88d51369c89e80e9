// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/ScsiTransport.h"

namespace quillon::test {

// A path whose platform passes at most `limit` bytes in one command (no limit known when empty),
// over another transport that carries the commands.
class LimitedTransport final : public ScsiTransport {
  public:
    LimitedTransport(ScsiTransport& inner, std::optional<std::uint32_t> limit)
        : inner_(inner), limit_(limit) {}
    // Owns `inner`.
    LimitedTransport(std::unique_ptr<ScsiTransport> inner, std::optional<std::uint32_t> limit)
        : owned_(std::move(inner)), inner_(*owned_), limit_(limit) {}

    ScsiHandle Open(const std::string& path, OpenFailure* why) override { return inner_.Open(path, why); }
    int Execute(ScsiHandle handle, ScsiRequest& request) override {
        if (beforeExecute) beforeExecute(request);
        return inner_.Execute(handle, request);
    }
    void Close(ScsiHandle handle) override { inner_.Close(handle); }
    PathInfo DescribePath(const std::string&) const override {
        PathInfo info;
        info.maxTransferBytes = limit_;
        return info;
    }

    std::string BridgeLockFolder() const override { return bridgeLockFolder; }

    // Runs before each command goes on, as something the user does meanwhile would.
    std::function<void(const ScsiRequest&)> beforeExecute;
    // Where its bridges' locks live (BridgeLockPlace), as the system's devices have theirs; none
    // when empty.
    std::string bridgeLockFolder;

  private:
    std::unique_ptr<ScsiTransport> owned_;
    ScsiTransport& inner_;
    std::optional<std::uint32_t> limit_;
};

}  // namespace quillon::test
