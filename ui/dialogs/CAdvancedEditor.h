// SPDX-License-Identifier: MIT
#pragma once

#include "config/AdvancedOptions.h"
#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// Control ids of template 142.
namespace advanced_id {
inline constexpr int kMasterUDMA = 1025;
inline constexpr int kMasterDMA = 1026;
inline constexpr int kMasterPIO = 1027;
inline constexpr int kSlaveUDMA = 1028;
inline constexpr int kSlaveDMA = 1029;
inline constexpr int kSlavePIO = 1030;
inline constexpr int kWaitTimeUpDown = 1031;
inline constexpr int kWaitTime = 1032;
inline constexpr int kReadPayload = 1033;
inline constexpr int kWritePayload = 1034;
}  // namespace advanced_id

// Template 142, "Advanced Options".
const DialogTemplate& AdvancedEditorTemplate();

// The Advanced Options dialog: the transfer modes, startup wait time and payloads, shown for
// information; only the wait time can be stepped (2..35 seconds).
class CAdvancedEditor : public Dialog {
  public:
    explicit CAdvancedEditor(Window* parent = nullptr);

    // Set before DoModal; read after it ended with OK (config/AdvancedOptions converts both ways).
    void SetValues(const AdvancedValues& values) { values_ = values; }
    const AdvancedValues& Values() const { return values_; }

  protected:
    void OnInitDialog() override;

  private:
    AdvancedValues values_;
};

}  // namespace quillon::ui
