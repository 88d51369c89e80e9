// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "ui/app/DeviceEventSource.h"

struct HWND__;

namespace quillon::ui {

// Windows' device events: disks, CD/DVD drives and tapes arriving or going, as device-interface
// notifications to a message-only window of the program. Notifications that arrive together are
// reported once, after the messages waiting with them.
class DeviceChangeEventSource final : public DeviceEventSource {
  public:
    DeviceChangeEventSource();
    ~DeviceChangeEventSource() override;
    DeviceChangeEventSource(const DeviceChangeEventSource&) = delete;
    DeviceChangeEventSource& operator=(const DeviceChangeEventSource&) = delete;

    void Watch(std::function<void()> changed) override;

    // The window the notifications come to.
    HWND__* Handle() const { return hwnd_; }

  private:
    friend struct DeviceChangeProcedure;

    HWND__* hwnd_ = nullptr;
    void* registrations_[3] = {};
    bool pending_ = false;
    std::function<void()> changed_;
};

}  // namespace quillon::ui
