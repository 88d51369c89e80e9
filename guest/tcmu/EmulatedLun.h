// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/ScsiTransport.h"

namespace quillon::guest {

// The Linux upper driver a LUN must attach to so that it lands at a given scan path.
enum class LunKind { Disk, CdRom, Tape };

// PhysicalDriveN needs sd, CdRomN sr, TapeN st; other paths cannot be served.
std::optional<LunKind> LunKindForPath(const std::string& path);
// The number in the path ("\\.\CdRom3" -> 3), for ordering the LUNs as the kernel will name them.
int PathNumber(const std::string& path);

// The peripheral device type the LUN reports: the bridge's own when the driver for `kind` takes
// it, otherwise the plain type of that driver, so a disk bridge also seen as a CD-ROM attaches to sr.
std::uint8_t DeviceTypeFor(LunKind kind, std::uint8_t bridgeType);

// How one command ends, as the target reports it back to the kernel.
struct ScsiReply {
    std::uint8_t status = 0;  // SAM status: 00h GOOD, 02h CHECK CONDITION
    std::vector<std::uint8_t> sense;
    std::optional<std::uint32_t> dataInLength;  // bytes returned, for commands that return data
};

// One LUN as a real SCSI target sees it: the bridge's own commands (INQUIRY, READ BUFFER, WRITE
// BUFFER) go to the bridge through `bridges` at `path`; what the kernel needs to attach a disk,
// CD-ROM or tape driver is answered here; everything else is refused with ILLEGAL REQUEST.
class EmulatedLun {
  public:
    EmulatedLun(ScsiTransport& bridges, std::string path, LunKind kind, std::uint8_t deviceType);

    // `data` is the command's whole data area: what an initiator sent, or room for what it reads.
    ScsiReply Execute(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data);

    const std::string& Path() const { return path_; }
    LunKind Kind() const { return kind_; }
    std::uint8_t DeviceType() const { return deviceType_; }

    static constexpr std::uint32_t kDiskBlocks = 2048;  // a 1 MiB disk of zeros
    static constexpr std::uint32_t kDiskBlockSize = 512;

  private:
    ScsiReply Forward(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                      ScsiDirection direction, std::uint32_t length);
    ScsiReply Inquiry(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data);

    ScsiTransport& bridges_;
    std::string path_;
    LunKind kind_;
    std::uint8_t deviceType_;
};

}  // namespace quillon::guest
