// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "device/ScsiTransport.h"

namespace quillon {

// A transport over another that hands it every call: what wraps a transport to watch or change
// some of its calls overrides those only.
class ForwardingTransport : public ScsiTransport {
  public:
    explicit ForwardingTransport(ScsiTransport& inner) : inner_(inner) {}

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override {
        return inner_.Open(path, why);
    }
    int Execute(ScsiHandle handle, ScsiRequest& request) override { return inner_.Execute(handle, request); }
    void Close(ScsiHandle handle) override { inner_.Close(handle); }
    std::string OpenFailureDetail() const override { return inner_.OpenFailureDetail(); }
    PathInfo DescribePath(const std::string& path) const override { return inner_.DescribePath(path); }
    std::string HandleIdentity(ScsiHandle handle) const override { return inner_.HandleIdentity(handle); }
    std::string BridgeLockFolder() const override { return inner_.BridgeLockFolder(); }
    bool PassThroughNodesExist() const override { return inner_.PassThroughNodesExist(); }
    std::vector<std::string> ScanPaths() const override { return inner_.ScanPaths(); }

    ScsiTransport& Inner() const { return inner_; }

  private:
    ScsiTransport& inner_;
};

}  // namespace quillon
