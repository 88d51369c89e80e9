// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "device/ScsiTransport.h"

namespace quillon {

// "GOOD", "CHECK CONDITION", ... for a SCSI status byte.
std::string ScsiStatusName(std::uint8_t status);

// The sense key of fixed or descriptor sense data, or -1 when there is none.
int SenseKey(const ScsiDiagnostics& d);

// A one-line, human-readable account of status and sense ("CHECK CONDITION: Illegal Request,
// Invalid field in cdb"); empty when the platform reported no status.
std::string DescribeOutcome(const ScsiDiagnostics& d);

// The additional sense code of fixed or descriptor sense data, or -1 when there is none.
int AdditionalSenseCode(const ScsiDiagnostics& d);

// The additional sense code qualifier, or -1 when there is none.
int AdditionalSenseQualifier(const ScsiDiagnostics& d);

// True when the device answered in a way that means the command was not carried out: any status
// other than GOOD, except CHECK CONDITION with sense key RECOVERED ERROR, or NO SENSE with neither an
// additional sense code nor a qualifier.
bool DeviceReportedError(const ScsiDiagnostics& d);

}  // namespace quillon
