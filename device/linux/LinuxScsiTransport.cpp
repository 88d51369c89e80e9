// SPDX-License-Identifier: MIT
#include "device/linux/LinuxScsiTransport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "device/BridgeLock.h"
#include "device/linux/SgIo.h"

namespace quillon {
namespace {

// Sends SCSI commands through Linux device nodes, with the file descriptor as the handle that ties
// the calls together. Open has the device map resolve a path to a node and opens it, sorting a
// failed open's errno into a few causes. Execute checks the handle and request, has the kernel run
// the command through SG_IO, and leaves the outcome in the request's diagnostics. The descriptor
// stays open until Close. HandleIdentity asks about the open descriptor rather than the path, so
// it describes what was really opened.
OpenFailure ClassifyOpenError(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR:
            return OpenFailure::NotFound;
        case EACCES:
        case EPERM:
            return OpenFailure::PermissionDenied;
        default:
            return OpenFailure::Other;
    }
}

}  // namespace

// The roots are copied before map_ takes them by move. Members initialize in declaration order, so
// sysfsRoot_ and devRoot_ must stay declared ahead of map_, or they would copy moved-from strings.
LinuxScsiTransport::LinuxScsiTransport(Options options)
    : sysfsRoot_(options.sysfsRoot),
      devRoot_(options.devRoot),
      map_(std::move(options.sysfsRoot), std::move(options.devRoot)),
      firewireOnly_(options.firewireOnly) {}

std::vector<std::string> LinuxScsiTransport::ScanPaths() const {
    return map_.ScanPaths(firewireOnly_);
}

ScsiHandle LinuxScsiTransport::Open(const std::string& path, OpenFailure* why) {
    const std::optional<LinuxDevice> device = map_.Resolve(path);
    // With firewireOnly_ set, a device that exists on another bus is reported as NotFound, just
    // like a path that resolves to nothing.
    if (!device || (firewireOnly_ && !map_.IsFirewireAttached(path))) {
        if (why) *why = OpenFailure::NotFound;
        return kInvalidScsiHandle;
    }
    // Read-write, so that a generic node takes WRITE BUFFER; non-blocking, so that a drive without
    // a medium or a busy tape still opens.
    const int fd = ::open(device->node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = ClassifyOpenError(errno);
        return kInvalidScsiHandle;
    }
    if (why) *why = OpenFailure::None;
    return fd;
}

int LinuxScsiTransport::Execute(ScsiHandle handle, ScsiRequest& request) {
    // Cleared first, so a request used again carries nothing over from its previous command, even
    // on the early returns.
    request.diagnostics = {};
    if (handle < 0 || handle > INT_MAX) {
        request.diagnostics.transportError = "device not open";
        return 0;
    }
    // The kernel is handed cdb.data() with this length, so it must not exceed the array.
    if (request.cdbLength == 0 || request.cdbLength > request.cdb.size()) {
        request.diagnostics.transportError =
            "CDB length " + std::to_string(request.cdbLength) + " not supported";
        return 0;
    }
    if (request.transferLength > 0 && request.buffer == nullptr) {
        request.diagnostics.transportError = "no data buffer";
        return 0;
    }
    sg_io_hdr header = BuildSgIoHeader(request);
    if (::ioctl(static_cast<int>(handle), SG_IO, &header) < 0) {
        // Saved at once, since building the message may itself change errno.
        const int error = errno;
        request.diagnostics.transportError = "SG_IO: " + std::system_category().message(error);
        return 0;
    }
    return CompleteSgIo(header, request);
}

void LinuxScsiTransport::Close(ScsiHandle handle) {
    if (handle >= 0 && handle <= INT_MAX) ::close(static_cast<int>(handle));
}

std::string LinuxScsiTransport::HandleIdentity(ScsiHandle handle) const {
    struct stat st {};
    // The range checks come before the cast to int; an unusable handle gives an empty identity.
    if (handle < 0 || handle > INT_MAX || ::fstat(static_cast<int>(handle), &st) != 0) return {};
    if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) {
        // Not a device node (a stand-in file): its file identity is all there is to compare.
        return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }
    const std::string number = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    std::string text = (S_ISCHR(st.st_mode) ? "char " : "block ") + number;
    // The SCSI device behind the node, so a renumbered node that now serves another unit differs.
    std::error_code ec;
    // Block device 8:16 is looked up as dev/block/8:16/device under the sysfs root, with links
    // resolved. If that fails, ec takes the error and the text stays "block 8:16".
    const std::filesystem::path device =
        std::filesystem::canonical(std::filesystem::path(sysfsRoot_) / "dev" /
                                       (S_ISCHR(st.st_mode) ? "char" : "block") / number / "device",
                                   ec);
    if (!ec) text += " " + device.string();
    return text;
}

std::string LinuxScsiTransport::BridgeLockFolder() const {
    // The comparison is on the exact text, so "/dev/" would count as a separate root.
    return devRoot_ == "/dev" ? SystemBridgeLockFolder() : devRoot_;
}

bool LinuxScsiTransport::PassThroughNodesExist() const {
    // readdir, not a directory_iterator: /dev holds a hundred names or more, and a path object
    // for each cost more than the rest of a scan that finds nothing (`list` with nothing attached).
    DIR* dir = ::opendir(devRoot_.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > 2 && name.substr(0, 2) == "sg" &&
            name.find_first_not_of("0123456789", 2) == std::string_view::npos) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

PathInfo LinuxScsiTransport::DescribePath(const std::string& path) const {
    return map_.Describe(path);
}

}  // namespace quillon
