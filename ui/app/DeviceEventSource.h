// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace quillon::ui {

// Tells the desktop program that the machine's devices changed: a disk, CD/DVD or tape node
// appeared or went. The program's source listens to the kernel through udev; tests fire it by hand.
class DeviceEventSource {
  public:
    virtual ~DeviceEventSource() = default;
    // `changed` runs on the GUI thread, once for each batch of changes noticed together.
    virtual void Watch(std::function<void()> changed) = 0;
};

}  // namespace quillon::ui
