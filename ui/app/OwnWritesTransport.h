// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "device/ScsiTransport.h"
#include "ui/app/ScenarioFolderEvents.h"

namespace quillon::ui {

// The program's transport to a scenario folder's bridges, telling the folder's events which
// changes are this program's own: a WRITE BUFFER (a configuration written, a firmware download) is
// what makes the simulator save a bridge file, so each one is bracketed as an own write.
class OwnWritesTransport final : public ScsiTransport {
  public:
    OwnWritesTransport(std::unique_ptr<ScsiTransport> inner, ScenarioFolderEvents& events);

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override;
    int Execute(ScsiHandle handle, ScsiRequest& request) override;
    void Close(ScsiHandle handle) override;
    std::string OpenFailureDetail() const override;
    PathInfo DescribePath(const std::string& path) const override;
    std::string HandleIdentity(ScsiHandle handle) const override;
    std::string BridgeLockFolder() const override;
    bool PassThroughNodesExist() const override;
    std::vector<std::string> ScanPaths() const override;

    ScsiTransport& Inner() const { return *inner_; }

  private:
    std::unique_ptr<ScsiTransport> inner_;
    ScenarioFolderEvents& events_;
};

}  // namespace quillon::ui
