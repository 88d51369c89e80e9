// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "testkit/SimBridges.h"

namespace quillon::test {

// The two bridges every fault test starts from: the one that shows the fault and one that does not.
inline const std::string kFaultyPath = Disk(2);
inline const std::string kHealthyPath = Disk(5);

// What the user is told.
inline constexpr char kUpdated[] = "Device configuration updated successfully!";
inline constexpr char kWriteError[] = "Error writing configuration to device!";
inline constexpr char kDownloadCompletedStart[] = "Download Firmware Completed.";
inline constexpr char kDownloadFailed[] = "Download Firmware Failed!";
inline constexpr char kSaved[] = "Configuration file saved successfully!";
inline constexpr char kSaveFailed[] = "Error when saving configuration file!";

// A whole configuration file with every key.
inline constexpr char kConfigFile[] =
    "[Vendor Name]\nVendorText=Loaded\n[Model Name]\nMasterModelText=Loaded master\nSlaveModelText=Loaded "
    "slave\n[Firmware Control]\nVendorTextFrom=1\nModelTextFrom=1\nChipIDHiFrom=0\n[1394 Config ROM]\n"
    "VendorID=000AB0\nChipIDHi=06\nChipIDLo=000001\nModelID=006220\n[Hardware Control]\nMasterPIO=4\n"
    "MasterDMA=2\nMasterUDMA=5\nSlavePIO=4\nSlaveDMA=2\nSlaveUDMA=5\nStartWaitTime=9\nReadMaxPayload=2048\n"
    "WriteMaxPayload=2048\n";

}  // namespace quillon::test
