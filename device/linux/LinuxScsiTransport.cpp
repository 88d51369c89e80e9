#include "device/linux/LinuxScsiTransport.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

#include "device/linux/SgIo.h"

namespace quillon {
namespace {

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

LinuxScsiTransport::LinuxScsiTransport(Options options)
    : map_(std::move(options.sysfsRoot), std::move(options.devRoot)), firewireOnly_(options.firewireOnly) {}

std::vector<std::string> LinuxScsiTransport::ScanPaths() const {
    return map_.ScanPaths(firewireOnly_);
}

ScsiHandle LinuxScsiTransport::Open(const std::string& path, OpenFailure* why) {
    const std::optional<LinuxDevice> device = map_.Resolve(path);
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
    request.diagnostics = {};
    if (handle < 0 || handle > INT_MAX) {
        request.diagnostics.transportError = "device not open";
        return 0;
    }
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
        const int error = errno;
        request.diagnostics.transportError = "SG_IO: " + std::system_category().message(error);
        return 0;
    }
    return CompleteSgIo(header, request);
}

void LinuxScsiTransport::Close(ScsiHandle handle) {
    if (handle >= 0 && handle <= INT_MAX) ::close(static_cast<int>(handle));
}

PathInfo LinuxScsiTransport::DescribePath(const std::string& path) const {
    return map_.Describe(path);
}

}  // namespace quillon
