// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "device/ScsiTransport.h"
#include "device/linux/LinuxDeviceMap.h"

namespace quillon {

// SG_IO pass-through on Linux. Device paths ("/dev/sdb", or the Windows-style scan-list names) are
// mapped to Linux nodes through sysfs (see docs/linux-devices.md); a handle is the file descriptor of the
// opened node. Keeps no state beyond its roots and options, so several threads may use one transport at once.
class LinuxScsiTransport final : public ScsiTransport {
  public:
    struct Options {
        std::string sysfsRoot = "/sys";
        std::string devRoot = "/dev";
        // Scan and open only units attached over IEEE 1394, so nothing reaches internal disks.
        bool firewireOnly = false;
    };
    LinuxScsiTransport() : LinuxScsiTransport(Options{}) {}
    explicit LinuxScsiTransport(Options options);

    ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) override;
    int Execute(ScsiHandle handle, ScsiRequest& request) override;
    void Close(ScsiHandle handle) override;
    PathInfo DescribePath(const std::string& path) const override;
    // The node's type and device number, and the sysfs device behind it when sysfs tells.
    std::string HandleIdentity(ScsiHandle handle) const override;
    // The system's lock folder, shared by every user; a stand-in /dev (tests) keeps its own.
    std::string BridgeLockFolder() const override;
    // Whether any SCSI generic node (sg0, sg1, ...) exists.
    bool PassThroughNodesExist() const override;
    // Every disk, CD/DVD and tape node of the machine, FireWire-attached ones first.
    std::vector<std::string> ScanPaths() const override;

  private:
    std::string sysfsRoot_;
    std::string devRoot_;
    LinuxDeviceMap map_;
    bool firewireOnly_;
};

}  // namespace quillon
