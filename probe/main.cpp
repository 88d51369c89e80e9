// SPDX-License-Identifier: MIT
// quillon-udev-probe DEVNODE: run by udev (IMPORT{program}) on the SCSI generic node of a
// FireWire SBP-2 unit. Prints the properties of probe/BridgeProperties.h when the unit is a
// bridge, nothing otherwise; the udev rule grants the seat user the node only then.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "device/linux/LinuxScsiTransport.h"
#include "probe/BridgeProperties.h"

namespace {

// The major number of SCSI generic nodes (linux/major.h): only such a node is probed, so the
// helper never sends a command through a disk's own node.
constexpr unsigned kScsiGenericMajor = 21;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: quillon-udev-probe /dev/sgN\n";
        return 2;
    }
    const char* node = argv[1];
    // Non-blocking, as every scan opens its nodes: a unit without a medium still opens.
    const int fd = ::open(node, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::cerr << "quillon-udev-probe: " << node << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || major(st.st_rdev) != kScsiGenericMajor) {
        std::cerr << "quillon-udev-probe: " << node << ": not a SCSI generic node (/dev/sgN)\n";
        ::close(fd);
        return 2;
    }
    quillon::LinuxScsiTransport transport;
    std::cout << quillon::probe::BridgeProperties(transport, fd);
    ::close(fd);
    return 0;
}
