// SPDX-License-Identifier: MIT
#include "ui/app/MainFrameBase.h"

namespace quillon::ui {

bool MainFrameBase::SendCommand(int id) {
    if (auto it = handlers_.find(id); it != handlers_.end()) {
        // The copy keeps the function alive while it runs, even if it maps its own id anew.
        std::function<void()> handler = it->second;
        handler();
        return true;
    }
    // Reached only without a mapped handler, so mapping IdAppExit replaces CloseFrame.
    if (id == IdAppExit) {
        CloseFrame();
        return true;
    }
    return false;
}

void MainFrameBase::MapCommand(int id, std::function<void()> handler) {
    handlers_[id] = std::move(handler);
}

}  // namespace quillon::ui
