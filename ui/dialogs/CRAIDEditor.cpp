// SPDX-License-Identifier: MIT
#include "ui/dialogs/CRAIDEditor.h"

#include "ui/toolkit/UiServices.h"
#include "ui/toolkit/UpDownControl.h"

namespace quillon::ui {
namespace {

namespace rid = raid_id;

}  // namespace

// The initializer fills RaidControlStates by position, so its order must match the struct's
// fields: read-only count, up-down, stripe, slots 1-2, slots 3-4. The count's read-only flag is
// the inverse of the up-down's enabled flag, so the two can't disagree. With Slots = 2 and a fixed
// drive count, for example, the count is read-only, the up-down is off, slots 1 and 2 are on and
// slots 3 and 4 are off.
RaidControlStates RaidControlStatesFor(const RaidAllowance& a) {
    const bool count = a.DriveCountChangeable();
    return {!count, count, a.HasStripe(), a.Slots >= 2, a.Slots >= 4};
}

// The 0 returned for a device order is falsy, so OnOK shows the message and leaves the focus where
// it is.
int RaidFieldControl(RaidField field) {
    switch (field) {
        case RaidField::DriveCount:
            return rid::kDriveCount;
        case RaidField::StripeSize:
            return rid::kStripeSize;
        case RaidField::DeviceOrder:
            break;  // no one list is at fault
    }
    return 0;
}

// The static template is built on the first call, and every later call returns that same object,
// so the item lists of the first call stay for the life of the program.
const DialogTemplate& RaidEditorTemplate() {
    using K = ControlKind;
    constexpr unsigned kEdit = style::AutoHScroll | style::Border;
    // The position in this list is the number that typeEntry_ exchanges: 0 for none, 1 for span. A
    // new entry has to agree with what RaidTypeFromList makes of its index.
    const std::vector<std::string> types{RaidTypeListText(kRaidNone), RaidTypeListText(kRaidSpan)};
    std::vector<std::string> slotItems;
    // The loop runs up to and including kSlotNotApplicable, so each item's index equals the slot
    // value it stands for and BindIndex can exchange values_.Slots without a conversion.
    for (int s = 0; s <= kSlotNotApplicable; ++s) slotItems.push_back(SlotText(s));
    // clang-format off
    static const DialogTemplate t{
        .id = 144,
        .caption = "RAID Config",
        .cx = 187,
        .cy = 214,
        .controls = {
            {.id = rid::kTypeList, .kind = K::DropDownList, .items = types, .rect = {73, 23, 70, 80}, .style = style::VScroll},
            {.id = rid::kDriveCount, .kind = K::Edit, .rect = {87, 44, 40, 12}, .style = kEdit},
            {.id = rid::kUpDown, .kind = K::UpDown, .rect = {127, 44, 11, 14}, .style = style::ArrowKeys | style::AlignRight | style::SetBuddyInt},
            {.id = rid::kStripeSize, .kind = K::Edit, .rect = {73, 68, 52, 12}, .style = kEdit},
            {.id = rid::kSlot1, .kind = K::DropDownList, .items = slotItems, .rect = {73, 107, 80, 69}, .style = style::VScroll},
            {.id = rid::kSlot2, .kind = K::DropDownList, .items = slotItems, .rect = {73, 125, 80, 69}, .style = style::VScroll},
            {.id = rid::kSlot3, .kind = K::DropDownList, .items = slotItems, .rect = {73, 144, 80, 69}, .style = style::VScroll},
            {.id = rid::kSlot4, .kind = K::DropDownList, .items = slotItems, .rect = {73, 163, 80, 69}, .style = style::VScroll},
            {.id = Dialog::IdOk, .kind = K::DefPushButton, .text = "OK", .rect = {33, 193, 50, 14}},
            {.id = Dialog::IdCancel, .kind = K::PushButton, .text = "Cancel", .rect = {95, 193, 50, 14}},
            {.kind = K::Label, .text = "RAID Type:", .rect = {18, 24, 43, 8}},
            {.id = rid::kDriveCountLabel, .kind = K::Label, .text = "Number Of Drives:", .rect = {18, 45, 59, 8}},
            {.kind = K::GroupBox, .text = "RAID Parameters", .rect = {7, 7, 173, 82}},
            {.id = rid::kSlot1Label, .kind = K::Label, .text = "1st Device:", .rect = {18, 107, 39, 8}},
            {.id = rid::kSlot2Label, .kind = K::Label, .text = "2nd Device:", .rect = {18, 125, 39, 8}},
            {.id = rid::kSlot3Label, .kind = K::Label, .text = "3rd Device:", .rect = {18, 144, 39, 8}},
            {.id = rid::kSlot4Label, .kind = K::Label, .text = "4th Device:", .rect = {17, 163, 39, 8}},
            {.id = rid::kStripeLabel, .kind = K::Label, .text = "Stripe Size:", .rect = {18, 70, 48, 8}},
            {.kind = K::GroupBox, .text = "Device Order", .rect = {7, 92, 173, 90}},
            {.id = rid::kBytesLabel, .kind = K::Label, .text = "(bytes)", .rect = {131, 70, 24, 8}},
        },
    };
    // clang-format on
    return t;
}

// The bindings refer to members of this dialog, so UpdateRaidControls can assign values_ as a
// whole without binding again. The type list must stay the first binding, because ReadValues
// counts on it being read before the count or any text can be refused.
CRAIDEditor::CRAIDEditor(Window* parent) : Dialog(RaidEditorTemplate(), parent) {
    BindIndex(rid::kTypeList, typeEntry_);
    BindInt(rid::kDriveCount, values_.DriveCount);
    BindText(rid::kStripeSize, values_.StripeSizeText);
    BindIndex(rid::kSlot1, values_.Slots[0]);
    BindIndex(rid::kSlot2, values_.Slots[1]);
    BindIndex(rid::kSlot3, values_.Slots[2]);
    BindIndex(rid::kSlot4, values_.Slots[3]);
    MapSelChange(rid::kTypeList, [this] { OnRaidTypeChange(); });
}

// The list is bound to typeEntry_ and not to values_.Type, so the type has to be copied over
// before the controls are filled.
void CRAIDEditor::ShowValues() {
    typeEntry_ = values_.Type;
    UpdateData(false);
}

// A false result doesn't mean values_ is untouched: the fields read before the refused one already
// hold what the controls show.
bool CRAIDEditor::ReadValues() {
    const bool ok = UpdateData(true);
    // The list comes first, so its entry has been read even when a later text was refused.
    values_.Type = RaidTypeFromList(typeEntry_, values_.Type);
    return ok;
}

// typeEntry_ is set before the base class shows the bound values; otherwise the list would open on
// its initial "none" entry whatever the stored type.
void CRAIDEditor::OnInitDialog() {
    typeEntry_ = values_.Type;
    Dialog::OnInitDialog();
    // The range limits only the arrows. The edit is bound without limits, so a typed 9 gets
    // through ReadValues and is left to CheckRaidValues in OnOK.
    UpDown(rid::kUpDown)->SetRange(kDriveCountSpinLow, kDriveCountSpinHigh);
    // After the values are shown: the controls keep the stored count and slots even where the
    // type presets others.
    UpdateRaidControls(values_.Type);
}

// Changes values_ and the controls' states but not their contents: a caller that wants the presets
// on screen calls ShowValues afterwards, as OnRaidTypeChange does. OnInitDialog doesn't, so the
// next full ReadValues takes the stored count, stripe size and slots back from the controls.
void CRAIDEditor::UpdateRaidControls(int type) {
    const std::optional<RaidTypeChoice> choice = ChooseRaidType(type, values_);
    // An unknown type leaves before anything is assigned, so the values and the control states
    // stay in step with each other.
    if (!choice) return;
    values_ = choice->Values;
    const RaidControlStates s = RaidControlStatesFor(choice->Allows);
    SetReadOnly(rid::kDriveCount, s.DriveCountReadOnly);
    Enable(rid::kUpDown, s.UpDownEnabled);
    for (int id : {rid::kStripeLabel, rid::kStripeSize, rid::kBytesLabel}) Enable(id, s.StripeEnabled);
    for (int id : {rid::kSlot1Label, rid::kSlot2Label, rid::kSlot1, rid::kSlot2})
        Enable(id, s.Slots12Enabled);
    for (int id : {rid::kSlot3Label, rid::kSlot4Label, rid::kSlot3, rid::kSlot4})
        Enable(id, s.Slots34Enabled);
}

// Reading first hands the user's current entries to ChooseRaidType, and showing last puts its
// presets on screen. The result of the read is not needed: the type has been taken even if a later
// field was refused.
void CRAIDEditor::OnRaidTypeChange() {
    ReadValues();
    UpdateRaidControls(values_.Type);
    ShowValues();
}

void CRAIDEditor::OnOK() {
    // The refused read has already told the user and put the focus on the field, so no second
    // message is given here.
    if (!ReadValues()) return;
    const RaidCheckResult check = CheckRaidValues(values_);
    if (!check) {
        Prompt().Message(check.message, MessageIcon::Error);
        if (const int id = RaidFieldControl(check.field)) Focus(id);
        return;
    }
    if (ReadValues()) EndDialog(IdOk);
}

}  // namespace quillon::ui
