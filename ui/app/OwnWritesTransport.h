// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "device/ForwardingTransport.h"
#include "ui/app/ScenarioFolderEvents.h"

namespace quillon::ui {

// The program's transport to a scenario folder's bridges, telling the folder's events which
// changes are this program's own: a WRITE BUFFER (a configuration written, a firmware download) is
// what makes the simulator save a bridge file, so each one is bracketed as an own write.
class OwnWritesTransport final : public ForwardingTransport {
  public:
    OwnWritesTransport(std::unique_ptr<ScsiTransport> inner, ScenarioFolderEvents& events);

    int Execute(ScsiHandle handle, ScsiRequest& request) override;

  private:
    std::unique_ptr<ScsiTransport> owned_;
    ScenarioFolderEvents& events_;
};

}  // namespace quillon::ui
