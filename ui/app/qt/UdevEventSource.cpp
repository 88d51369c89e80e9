// SPDX-License-Identifier: MIT
#include "ui/app/qt/UdevEventSource.h"

#include <libudev.h>

#include <QSocketNotifier>
#include <cstring>
#include <string_view>

namespace quillon::ui {
namespace {

// Turns udev's add and remove events for disks, CD/DVD drives and tapes into a single callback.
// The constructor opens a filtered monitor, Watch ties its descriptor to Qt's event loop, and
// OnReadable empties the queue and calls back if a node's name passes IsScannedNode. When no
// monitor could be opened, monitor_ is null and Watch only stores the callback.
bool Numbered(std::string_view name, std::string_view prefix) {
    // At least one digit must follow the prefix: "sr0" passes, "sr" and "nst0" do not.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

// The nodes a scan probes: sdX (whole disks, not partitions), srN, stN.
bool IsScannedNode(std::string_view name) {
    // "sda" and "sdaa" pass; "sda1" fails at its digit.
    if (name.size() > 2 && name.substr(0, 2) == "sd") {
        for (char c : name.substr(2))
            if (c < 'a' || c > 'z') return false;
        return true;
    }
    return Numbered(name, "sr") || Numbered(name, "st");
}

}  // namespace

UdevEventSource::UdevEventSource() {
    udev_ = udev_new();
    if (!udev_) return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_) return;
    // Filters must be in place before receiving is enabled.
    udev_monitor_filter_add_match_subsystem_devtype(monitor_, "block", "disk");
    udev_monitor_filter_add_match_subsystem_devtype(monitor_, "scsi_tape", nullptr);
    if (udev_monitor_enable_receiving(monitor_) < 0) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
}

UdevEventSource::~UdevEventSource() {
    // The notifier watches the monitor's descriptor, so it goes before the monitor closes it.
    notifier_.reset();
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

void UdevEventSource::Watch(std::function<void()> changed) {
    changed_ = std::move(changed);
    // A second call replaces the callback and keeps the notifier.
    if (!monitor_ || notifier_) return;
    notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

void UdevEventSource::OnReadable() {
    // Everything queued at once counts as one change: a bridge brings its disk and its tape or
    // CD/DVD node together, and one rescan sees them all.
    bool relevant = false;
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        const char* name = udev_device_get_sysname(device);
        if (action && name && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0) &&
            IsScannedNode(name)) {
            relevant = true;
        }
        // The action and name belong to the device, so it is released only after they were
        // compared.
        udev_device_unref(device);
    }
    if (relevant && changed_) changed_();
}

}  // namespace quillon::ui
