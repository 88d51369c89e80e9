// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/ScratchFolder.h"

namespace quillon::test {

// A sysfs tree and a /dev folder in a fresh temporary directory, shaped like the kernel's for SCSI
// units behind a FireWire bridge: block/sdX/device and class/scsi_tape/stN/device link to the SCSI
// device (devices/.../hostH/targetH:C:T/H:C:T:L), which lists its generic node under scsi_generic/.
class FakeSysfs {
  public:
    FakeSysfs() : top_(folder_.Path()) {
        std::filesystem::create_directories(top_ / "sys" / "block");
        std::filesystem::create_directories(top_ / "dev");
    }

    std::filesystem::path Top() const { return top_; }
    std::string Sysfs() const { return (top_ / "sys").string(); }
    std::string Dev() const { return (top_ / "dev").string(); }

    // The bridge unit (the SCSI host's parent) and the SCSI device "H:C:T:L" below it.
    std::filesystem::path Unit() const { return top_ / "sys" / "devices" / "pci0000:00" / "fw1" / "fw1.0"; }
    std::filesystem::path ScsiDevice(const std::string& hctl) const {
        const std::string host = hctl.substr(0, hctl.find(':'));
        const std::string target = hctl.substr(0, hctl.rfind(':'));
        const auto dir = Unit() / ("host" + host) / ("target" + target) / hctl;
        std::filesystem::create_directories(dir);
        return dir;
    }

    // block/<name> for a disk or CD-ROM, with its device link and, when given, its queue limit.
    void AddBlock(const std::string& name, const std::string& hctl, const std::string& maxHwSectorsKb = {}) {
        const auto dir = top_ / "sys" / "block" / name;
        std::filesystem::create_directories(dir);
        std::filesystem::create_directory_symlink(ScsiDevice(hctl), dir / "device");
        if (!maxHwSectorsKb.empty()) Write(dir / "queue" / "max_hw_sectors_kb", maxHwSectorsKb + "\n");
    }

    void AddTape(const std::string& name, const std::string& hctl) {
        const auto dir = top_ / "sys" / "class" / "scsi_tape" / name;
        std::filesystem::create_directories(dir);
        std::filesystem::create_directory_symlink(ScsiDevice(hctl), dir / "device");
    }

    // The generic node sgN of a SCSI device, in class/scsi_generic and (unless told otherwise) in
    // the device's own scsi_generic/ folder.
    void AddGeneric(const std::string& sg, const std::string& hctl, bool listedUnderDevice = true) {
        const auto dir = top_ / "sys" / "class" / "scsi_generic" / sg;
        std::filesystem::create_directories(dir);
        std::filesystem::create_directory_symlink(ScsiDevice(hctl), dir / "device");
        if (listedUnderDevice) std::filesystem::create_directories(ScsiDevice(hctl) / "scsi_generic" / sg);
    }

    // An empty file standing for a device node.
    std::string AddNode(const std::string& name) {
        const auto p = top_ / "dev" / name;
        Write(p, "");
        return p.string();
    }

    static void Write(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

  private:
    ScratchFolder folder_{"sysfs"};
    std::filesystem::path top_;
};

}  // namespace quillon::test
