// SPDX-License-Identifier: MIT
#include "device/windows/WindowsScsiTransport.h"

#include <algorithm>
#include <cstring>

#include "common/windows/WideText.h"
#include "device/BridgeLock.h"
#include "device/windows/PassThroughRecord.h"
#include "device/windows/StorageProperties.h"

namespace quillon {
namespace {

HANDLE ToHandle(ScsiHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

OpenFailure ClassifyOpenError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return OpenFailure::NotFound;
        case ERROR_ACCESS_DENIED:
            return OpenFailure::PermissionDenied;
        default:
            return OpenFailure::Other;
    }
}

// Status, sense and bytes moved for the command layer to judge: the driver leaves
// SenseInfoLength at the number of sense bytes it returned.
template <typename Header>
void NoteOutcome(BOOL ok, DWORD error, const Header& h, const UCHAR* sense, std::uint8_t requested,
                 ScsiDiagnostics& d) {
    d = {};
    if (!ok) {
        d.transportError = "DeviceIoControl failed with Windows error " + std::to_string(error);
        return;
    }
    d.statusValid = true;
    d.scsiStatus = h.ScsiStatus;
    // The driver leaves DataTransferLength at the number of bytes that moved.
    d.transferred = h.DataTransferLength;
    const std::size_t n = std::min<std::size_t>({h.SenseInfoLength, requested, d.sense.size()});
    std::memcpy(d.sense.data(), sense, n);
    d.senseReceived = static_cast<std::uint8_t>(n);
}

}  // namespace

ScsiHandle WindowsScsiTransport::Open(const std::string& path, OpenFailure* why) {
    // The name is UTF-8, as every path in the program; the system takes it in UTF-16.
    const HANDLE h = io_.CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (why) *why = ClassifyOpenError(io_.GetLastError());
        return kInvalidScsiHandle;
    }
    if (why) *why = OpenFailure::None;
    return reinterpret_cast<ScsiHandle>(h);
}

int WindowsScsiTransport::Execute(ScsiHandle handle, ScsiRequest& request) {
    if (UsesBufferedRecord(request)) return ExecuteBuffered(ToHandle(handle), request);
    return ExecuteDirect(ToHandle(handle), request);
}

int WindowsScsiTransport::ExecuteBuffered(HANDLE device, ScsiRequest& request) {
    BufferedPassThroughRecord record;
    BuildBufferedRecord(request, record);
    DWORD returned = 0;  // required by the call, never read
    // Only the header goes in; what comes back is the header, sense and data up to the transfer length.
    const BOOL ok =
        io_.DeviceIoControl(device, IOCTL_SCSI_PASS_THROUGH, &record, sizeof(record.header), &record,
                            kBufferedDataOffset + request.transferLength, &returned, nullptr);
    const DWORD error = ok ? 0 : io_.GetLastError();
    NoteOutcome(ok, error, record.header, record.sense, request.senseLength, request.diagnostics);
    if (!ok) return 0;
    const std::size_t moved = std::min<std::size_t>(record.header.DataTransferLength, request.transferLength);
    if (moved > 0) std::memcpy(request.buffer, record.data, moved);
    return 1;
}

int WindowsScsiTransport::ExecuteDirect(HANDLE device, ScsiRequest& request) {
    DirectPassThroughRecord record;
    BuildDirectRecord(request, record);
    DWORD returned = 0;  // required by the call, never read
    const BOOL ok = io_.DeviceIoControl(device, IOCTL_SCSI_PASS_THROUGH_DIRECT, &record, sizeof(record),
                                        &record, sizeof(record), &returned, nullptr);
    const DWORD error = ok ? 0 : io_.GetLastError();
    NoteOutcome(ok, error, record.header, record.sense, request.senseLength, request.diagnostics);
    return ok ? 1 : 0;
}

void WindowsScsiTransport::Close(ScsiHandle handle) {
    io_.CloseHandle(ToHandle(handle));
}

std::string WindowsScsiTransport::BridgeLockFolder() const {
    return SystemBridgeLockFolder();
}

std::string WindowsScsiTransport::HandleIdentity(ScsiHandle handle) const {
    return QueryStorageProperties(io_, ToHandle(handle)).Identity();
}

std::vector<std::string> WindowsScsiTransport::ScanPaths() const {
    std::vector<std::string> paths = ScsiTransport::ScanPaths();
    if (!options_.firewireOnly) return paths;
    std::vector<std::string> onFirewire;
    for (const std::string& path : paths) {
        // No access asked for: enough for the storage queries, and no command reaches the device.
        const HANDLE h = io_.CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        const StorageProperties p = QueryStorageProperties(io_, h);
        io_.CloseHandle(h);
        if (p.busType == BusType1394) onFirewire.push_back(path);
    }
    return onFirewire;
}

}  // namespace quillon
