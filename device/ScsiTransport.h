// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/ScanList.h"

namespace quillon {

enum class ScsiDirection : std::uint8_t { DataIn, DataOut };

// What the platform could tell about a command beyond the success of its own call. The command
// layer (device/ScsiResult.h) judges every command by it: status, sense and bytes moved.
struct ScsiDiagnostics {
    bool statusValid = false;     // the platform reported a SCSI status
    std::uint8_t scsiStatus = 0;  // 00h GOOD, 02h CHECK CONDITION, ...
    std::array<std::uint8_t, 32> sense{};
    std::uint8_t senseReceived = 0;  // sense bytes the device returned
    std::string transportError;      // why the platform call failed, when it did
    // Data bytes the platform says moved (Linux: length less resid; Windows: DataTransferLength
    // after the call); empty when the platform does not say.
    std::optional<std::uint32_t> transferred;
    std::uint32_t requested = 0;  // the transfer length asked for, kept for the account of a failure
    std::uint8_t attempts = 0;    // sends of this command, retries included
};

// One command as it goes to the platform: every field says what goes in or comes out.
struct ScsiRequest {
    std::array<std::uint8_t, 16> cdb{};
    std::uint8_t cdbLength = 0;
    ScsiDirection direction = ScsiDirection::DataIn;
    std::uint8_t* buffer = nullptr;  // data in lands here; data out is taken from here
    std::uint32_t transferLength = 0;
    std::uint32_t timeoutSeconds = 0;
    std::uint8_t senseLength = 0;  // sense bytes requested
    ScsiDiagnostics diagnostics;   // filled by Execute
};

using ScsiHandle = std::intptr_t;
inline constexpr ScsiHandle kInvalidScsiHandle = -1;

// Why a path could not be opened; discovery counts permission refusals so the user can be told.
enum class OpenFailure { None, NotFound, PermissionDenied, Other };

// Where a path leads on this platform, for listings and pre-flight checks.
struct PathInfo {
    std::string node;                               // the OS node the commands go through, if any
    std::string ieee1394Id;                         // the unit's IEEE 1394 identity, if known
    std::optional<std::uint32_t> maxTransferBytes;  // largest single transfer, if known
};

// The platform's SCSI pass-through: open a device path, send one command, close.
class ScsiTransport {
  public:
    virtual ~ScsiTransport() = default;

    // A handle, or kInvalidScsiHandle; `why` (when given) says what went wrong.
    virtual ScsiHandle Open(const std::string& path, OpenFailure* why = nullptr) = 0;

    // 1 when the platform call succeeded, else 0. The SCSI status and the bytes moved are not part
    // of it; they go into request.diagnostics for the command layer to judge.
    virtual int Execute(ScsiHandle handle, ScsiRequest& request) = 0;

    virtual void Close(ScsiHandle handle) = 0;

    // Why this thread's last failed Open failed, where the transport knows more than OpenFailure
    // says (a simulated store that could not be locked); empty when it knows no more.
    virtual std::string OpenFailureDetail() const { return {}; }

    virtual PathInfo DescribePath(const std::string& /*path*/) const { return {}; }

    // What the open handle leads to on this platform (a node's device number and sysfs device),
    // so a write can tell whether the path still leads where the scan found the bridge; empty
    // when the platform cannot say.
    virtual std::string HandleIdentity(ScsiHandle /*handle*/) const { return {}; }

    // Where the locks of writers to this transport's bridges live, shared by every program that
    // can reach them (BridgeLock); empty when the bridges live in this process alone.
    virtual std::string BridgeLockFolder() const { return {}; }

    // False when the platform's pass-through nodes are missing altogether (Linux without any SCSI
    // generic node), so the user can be told why few or no devices answer.
    virtual bool PassThroughNodesExist() const { return true; }
    // The paths a scan probes, in order: the 48 names of the scan list unless the platform knows
    // its devices better.
    virtual std::vector<std::string> ScanPaths() const {
        return {quillon::ScanPaths().begin(), quillon::ScanPaths().end()};
    }
};

// Opens a path and closes it again when the scope ends.
class ScopedScsiHandle {
  public:
    ScopedScsiHandle(ScsiTransport& transport, const std::string& path, OpenFailure* why = nullptr)
        : transport_(transport), handle_(transport.Open(path, why)) {}
    ~ScopedScsiHandle() {
        if (handle_ != kInvalidScsiHandle) transport_.Close(handle_);
    }
    ScopedScsiHandle(const ScopedScsiHandle&) = delete;
    ScopedScsiHandle& operator=(const ScopedScsiHandle&) = delete;

    bool IsOpen() const { return handle_ != kInvalidScsiHandle; }
    ScsiHandle Get() const { return handle_; }

  private:
    ScsiTransport& transport_;
    ScsiHandle handle_;
};

}  // namespace quillon
