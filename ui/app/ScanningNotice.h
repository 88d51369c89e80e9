// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "device/CQuillonDoc.h"
#include "device/ScanProgress.h"
#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// A small window that says the program is looking for bridges, for a start-up scan that takes
// long enough to be noticed: the main window appears only once the scan is done. Meanwhile it
// lists, as each probe ends, the bridges found so far in scan order and the paths still waited
// for, so one hung path does not hide the bridges that answered.
class ScanningNotice final : public Dialog {
  public:
    static constexpr const char* kText = "Scanning for bridges...";
    static constexpr int IdFound = 101;
    static constexpr int IdWaiting = 102;
    // The bridges listed by name; more are counted.
    static constexpr std::size_t kBridgesNamed = 8;
    // The paths waited for that are named; more are counted.
    static constexpr std::size_t kPathsNamed = 3;

    ScanningNotice();

    // Shows where the scan stands.
    void ShowProgress(const ScanProgress& progress);

    // The lines of the bridges found so far: each one's label, in scan order.
    static std::string FoundText(const ScanProgress& progress);
    // "Waiting for PATH, PATH and N more." for the paths still waited for; empty for none.
    static std::string WaitingText(const ScanProgress& progress);

  protected:
    // It goes away when the scan ends, not before.
    void OnOK() override {}
    void OnCancel() override {}
};

// For pictures of a scan under way (--render-windows, the Win32 screen shots): the first bridges
// of `doc` found, the path of its last one still waited for.
ScanProgress PictureScanProgress(const CQuillonDoc& doc);

}  // namespace quillon::ui
