// SPDX-License-Identifier: MIT
#include "device/ScsiResult.h"

#include <algorithm>
#include <vector>

#include "device/ScsiSense.h"

namespace quillon {
namespace {

// Sends a SCSI command until it succeeds, fails or runs out of retries, and puts a failure into
// words. JudgeCommand sorts each attempt into one verdict and ExecuteCommand acts on it, leaving
// the diagnostics in the request. DeviceRefused and DescribeCommandFailure work from such
// diagnostics alone.
constexpr std::uint8_t kStatusCheckCondition = 0x02;
constexpr std::uint8_t kStatusBusy = 0x08;
constexpr int kSenseUnitAttention = 0x6;

}  // namespace

CommandVerdict JudgeCommand(int platformResult, const ScsiRequest& r) {
    const ScsiDiagnostics& d = r.diagnostics;
    if (!platformResult || !d.statusValid) return CommandVerdict::Failed;
    if (d.scsiStatus == kStatusBusy) return CommandVerdict::Busy;
    // Tested before the general error check, so that a UNIT ATTENTION gets its retry instead of
    // counting as a plain failure.
    if (d.scsiStatus == kStatusCheckCondition && SenseKey(d) == kSenseUnitAttention)
        return CommandVerdict::UnitAttention;
    if (DeviceReportedError(d)) return CommandVerdict::Failed;
    // A platform that counts the bytes must have moved them all; a block with a missing tail
    // would otherwise pass for a whole one.
    if (d.transferred && *d.transferred != r.transferLength) return CommandVerdict::Failed;
    return CommandVerdict::Succeeded;
}

int ExecuteCommand(ScsiTransport& transport, ScsiHandle handle, ScsiRequest& request) {
    int unitAttentions = 0, busies = 0;
    std::vector<int> conditions;  // the UNIT ATTENTIONs seen, as ASC << 8 | ASCQ
    for (std::uint8_t attempt = 1;; ++attempt) {
        const int ok = transport.Execute(handle, request);
        // Kept with the diagnostics because DescribeCommandFailure never sees the request and
        // needs the wanted length.
        request.diagnostics.requested = request.transferLength;
        request.diagnostics.attempts = attempt;
        switch (JudgeCommand(ok, request)) {
            case CommandVerdict::Succeeded:
                return 1;
            case CommandVerdict::Failed:
                return 0;
            case CommandVerdict::UnitAttention: {
                const int condition = AdditionalSenseCode(request.diagnostics) * 256 +
                                      AdditionalSenseQualifier(request.diagnostics);
                // A condition met before ends the command, since sending again did not clear it; a
                // new one is retried while the count allows.
                if (unitAttentions++ >= kUnitAttentionRetries ||
                    std::find(conditions.begin(), conditions.end(), condition) != conditions.end())
                    return 0;
                conditions.push_back(condition);
                break;
            }
            case CommandVerdict::Busy:
                // Compares the count before this BUSY, so kBusyRetries repeats are allowed, apart
                // from those for UNIT ATTENTION.
                if (busies++ >= kBusyRetries) return 0;
                break;
        }
    }
}

// True only for the device's own lasting answer: a transport error, a missing status, BUSY or UNIT
// ATTENTION gives false.
bool DeviceRefused(const ScsiDiagnostics& d) {
    if (!d.transportError.empty() || !d.statusValid) return false;
    if (d.scsiStatus == kStatusBusy) return false;
    if (d.scsiStatus == kStatusCheckCondition && SenseKey(d) == kSenseUnitAttention) return false;
    return DeviceReportedError(d);
}

std::string DescribeCommandFailure(const ScsiDiagnostics& d) {
    if (!d.transportError.empty()) return d.transportError;
    if (!d.statusValid) return {};
    const bool statusOk = d.scsiStatus == 0x00 || !DeviceReportedError(d);
    // With an acceptable status the byte count is the cause: 20 moved of 64 requested gives "only
    // 20 of 64 bytes moved".
    if (statusOk && d.transferred && *d.transferred != d.requested) {
        return "only " + std::to_string(*d.transferred) + " of " + std::to_string(d.requested) +
               " bytes moved";
    }
    std::string text = DescribeOutcome(d);
    if (d.attempts > 1) text += " (after " + std::to_string(d.attempts) + " attempts)";
    return text;
}

}  // namespace quillon
