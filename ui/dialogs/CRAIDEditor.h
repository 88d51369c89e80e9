#pragma once

#include "config/RaidSettings.h"
#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// Ids of template 144 beyond the controls that config/RaidSettings.h names (raid_control).
namespace raid_id {
inline constexpr int kStripeLabel = 1045;
inline constexpr int kBytesLabel = 1046;
inline constexpr int kDriveCountLabel = 1047;
inline constexpr int kSlot1Label = 1048;
inline constexpr int kSlot2Label = 1049;
inline constexpr int kSlot3Label = 1050;
inline constexpr int kSlot4Label = 1051;
}  // namespace raid_id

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
    // What list 1034 exchanges. The list offers only types 0 and 1, so a stored 41h-43h shows no
    // entry; reading "none" back keeps that type instead of turning it into 00h.
    int typeEntry_ = kRaidNone;
};

}  // namespace quillon::ui
