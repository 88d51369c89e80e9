// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

#include "ui/app/DeviceEventSource.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace quillon::ui {

// The kernel's device events through libudev: disks and CD/DVD drives (block devices of type
// "disk") and tapes being added or removed. Without udev (a container, no daemon) it stays silent.
class UdevEventSource final : public DeviceEventSource {
  public:
    UdevEventSource();
    ~UdevEventSource() override;
    UdevEventSource(const UdevEventSource&) = delete;
    UdevEventSource& operator=(const UdevEventSource&) = delete;

    void Watch(std::function<void()> changed) override;

  private:
    void OnReadable();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> changed_;
};

}  // namespace quillon::ui
