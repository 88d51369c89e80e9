// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/ScsiTransport.h"

namespace quillon {

// The three groups of the scan list.
enum class ScanPathGroup { PhysicalDrive, CdRom, Tape };

struct ScanPathName {
    ScanPathGroup group;
    unsigned number;
};

// "\\.\PhysicalDrive3" -> {PhysicalDrive, 3}; none for anything else (numbers without leading zeros).
std::optional<ScanPathName> ParseScanPath(std::string_view path);

// Where a scan-list path leads on this machine.
struct LinuxDevice {
    std::string kernelName;  // "sdb", "sr0", "st0"
    std::string
        node;  // the node to open: "/dev/sg2" when there is one, else "/dev/sdb", "/dev/sr0", "/dev/nst0"
    bool generic = false;  // `node` is the unit's SCSI generic node
    std::string
        sysfsDevice;  // the SCSI device's sysfs directory ("<sysfs>/block/sdb/device"), empty when unknown
    std::string blockDir;  // "<sysfs>/block/sdb" for disks and CD-ROMs, empty for tapes
};

// Maps device paths to Linux devices through sysfs. The scan names the nodes a Linux user knows,
// "<dev>/sdb", "<dev>/sr0", "<dev>/st0"; the Windows-style names are understood too:
// "\\.\PhysicalDriveN" is the N-th SCSI disk in kernel name order (sda ... sdz, sdaa ...),
// "\\.\CdRomN" is srN and "\\.\TapeN" is stN. Commands go through the unit's SCSI generic node
// when it has one, else through the disk, CD-ROM or non-rewinding tape node.
//
// Holds only its two roots and reads the file system afresh on every call, so it is safe to use
// from several threads and sees devices come and go.
class LinuxDeviceMap {
  public:
    LinuxDeviceMap(std::string sysfsRoot, std::string devRoot);

    // Every disk, CD/DVD and tape the kernel has, as "<dev>/sdb" paths: units attached over
    // IEEE 1394 first, then the others (none with `firewireOnly`); within each, disks in kernel
    // name order, then CD/DVD drives and tapes by number.
    std::vector<std::string> ScanPaths(bool firewireOnly) const;

    // Whether the unit behind `path` shows an IEEE 1394 identity in sysfs.
    bool IsFirewireAttached(std::string_view path) const;

    // The SCSI disks ("sda", "sdb", ...) in kernel name order: shorter names first, then by name.
    std::vector<std::string> ScsiDisks() const;

    // Where `path` leads; none when the path is not a scan-list path or names no disk.
    std::optional<LinuxDevice> Resolve(std::string_view path) const;

    // The node, the unit's IEEE 1394 identity and its largest transfer, as far as sysfs tells.
    PathInfo Describe(std::string_view path) const;

  private:
    std::string GenericName(const std::string& sysfsDevice) const;
    std::string Ieee1394Id(const std::string& sysfsDevice) const;
    std::optional<LinuxDevice> ResolveKernelName(std::string kernelName) const;

    std::string sysfsRoot_;
    std::string devRoot_;
};

}  // namespace quillon
