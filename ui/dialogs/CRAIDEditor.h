// SPDX-License-Identifier: MIT
#pragma once

#include "config/RaidSettings.h"
#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// Control ids of template 144.
namespace raid_id {
inline constexpr int kTypeList = 1034;
inline constexpr int kUpDown = 1036;
inline constexpr int kDriveCount = 1037;
inline constexpr int kStripeSize = 1039;
inline constexpr int kSlot1 = 1041;
inline constexpr int kSlot2 = 1043;
inline constexpr int kSlot3 = 1042;
inline constexpr int kSlot4 = 1044;
inline constexpr int kStripeLabel = 1045;
inline constexpr int kBytesLabel = 1046;
inline constexpr int kDriveCountLabel = 1047;
inline constexpr int kSlot1Label = 1048;
inline constexpr int kSlot2Label = 1049;
inline constexpr int kSlot3Label = 1050;
inline constexpr int kSlot4Label = 1051;
}  // namespace raid_id

// The drive count's up-down range.
inline constexpr int kDriveCountSpinLow = 1;
inline constexpr int kDriveCountSpinHigh = 4;

// Which controls a RAID type's allowance makes usable.
struct RaidControlStates {
    bool DriveCountReadOnly = false;  // the drive count edit (always enabled)
    bool UpDownEnabled = false;       // its up-down
    bool StripeEnabled = false;       // the stripe size edit and its two labels
    bool Slots12Enabled = false;      // slots 1 and 2 with their labels
    bool Slots34Enabled = false;      // slots 3 and 4 with their labels

    friend bool operator==(const RaidControlStates&, const RaidControlStates&) = default;
};

RaidControlStates RaidControlStatesFor(const RaidAllowance& allows);

// The control that takes the focus when the OK checks refuse `field`; 0 for none.
int RaidFieldControl(RaidField field);

// Template 144, "RAID Config".
const DialogTemplate& RaidEditorTemplate();

// The RAID Config dialog: RAID type, drive count, stripe size and device order. Which controls are
// usable follows the type; OK refuses counts, stripe sizes and device orders the bridge cannot use.
class CRAIDEditor : public Dialog {
  public:
    explicit CRAIDEditor(Window* parent = nullptr);

    // Set before DoModal; read after it ended with OK (config/RaidSettings converts both ways).
    void SetValues(const RaidValues& values) { values_ = values; }
    const RaidValues& Values() const { return values_; }

    // Enables the controls the type uses and sets its preset values, which the next showing of
    // values puts on screen. A type outside 0-4 changes nothing.
    void UpdateRaidControls(int type);

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnRaidTypeChange();

  private:
    bool ReadValues();
    void ShowValues();

    RaidValues values_;
    // What the type list exchanges. The list offers only types 0 and 1, so a stored 41h-43h shows no
    // entry; reading "none" back keeps that type instead of turning it into 00h.
    int typeEntry_ = kRaidNone;
};

}  // namespace quillon::ui
