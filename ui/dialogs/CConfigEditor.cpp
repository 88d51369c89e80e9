// SPDX-License-Identifier: MIT
#include "ui/dialogs/CConfigEditor.h"

#include "config/AdvancedOptions.h"
#include "config/ApplyChanges.h"
#include "config/ConfigFile.h"
#include "config/ConfigFileCommands.h"
#include "config/EditorLimits.h"
#include "config/EditorValidation.h"
#include "config/PlatformProfileStore.h"
#include "config/RaidSettings.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CRAIDEditor.h"
#include "ui/dialogs/UiThreadWrite.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

namespace ids = editor_id;

}  // namespace

// Runs the Configuration Editor on a session that holds a copy of the bridge's block and the
// working values taken from it. Opening the dialog fills the values from the block, formats them
// and then shows them; applying and saving read the controls back first. The two "from device"
// boxes are not bound to values, so their state is passed to validation separately. Advanced
// options and loaded files change the working values, while RAID settings go into the block copy.
// The device has to be attached before the dialog opens.
int EditorFieldControl(EditorField field) {
    switch (field) {
        case EditorField::VendorText:
            return ids::kVendorText;
        case EditorField::VendorID:
            return ids::kVendorID;
        case EditorField::ChipIDHi:
            return ids::kChipIDHi;
        case EditorField::ChipIDLo:
            return ids::kChipIDLo;
        case EditorField::ModelID:
            return ids::kModelID;
        case EditorField::MasterModelText:
            return ids::kMasterModelText;
        case EditorField::SlaveModelText:
            return ids::kSlaveModelText;
    }
    // The switch has no default, so a compiler can warn when a new field lacks a case; 0 is left
    // for a value outside the enumeration.
    return 0;
}

// The source flags are inverted on their way to the controls: zero means that the device supplies
// the text. A VendorTextFrom of 0 gives a checked box and a disabled edit; 1 gives a clear box and
// leaves the edit as it is.
ControlRefresh ControlRefreshFor(const WorkingValues& v) {
    ControlRefresh r;
    r.VendorTextBoxChecked = !v.VendorTextFrom;
    r.DisableVendorText = !v.VendorTextFrom;
    r.ModelTextBoxChecked = !v.ModelTextFrom;
    r.DisableModelTexts = !v.ModelTextFrom;
    // Zero here means that the chip ID hi comes from the product ID, so the edit shows a derived
    // text that must not be typed over.
    r.ChipIDHiReadOnly = !v.ChipIDHiFrom;
    return r;
}

// Built at the first call and shared by later ones. A label or group box has an id only where
// EnableModelTexts or EnableVendorText must reach it.
const DialogTemplate& ConfigEditorTemplate() {
    using K = ControlKind;
    constexpr unsigned kEdit = style::AutoHScroll | style::Border;
    // clang-format off
    static const DialogTemplate t{
        .id = 140,
        .caption = "Configuration Editor",
        .cx = 341,
        .cy = 329,
        .controls = {
            {.id = ids::kVendorTextFromDevice, .kind = K::CheckBox, .text = "Vendor text from ATA/ATAPI device", .rect = {28, 26, 140, 10}, .style = style::TabStop, .disabled = true},
            {.id = ids::kVendorText, .kind = K::Edit, .rect = {79, 47, 109, 12}, .style = kEdit, .disabled = true},
            {.id = ids::kVendorID, .kind = K::Edit, .rect = {79, 94, 107, 12}, .style = kEdit, .disabled = true},
            {.id = ids::kUseProductID, .kind = K::RadioButton, .text = "Use Product ID", .rect = {39, 131, 64, 10}, .style = style::Group, .disabled = true},
            {.id = ids::kUserDefinedValue, .kind = K::RadioButton, .text = "User Defined Value", .rect = {109, 131, 77, 10}, .disabled = true},
            {.id = ids::kChipIDHi, .kind = K::Edit, .rect = {79, 147, 38, 12}, .style = kEdit, .disabled = true},
            {.id = ids::kChipIDLo, .kind = K::Edit, .rect = {79, 178, 107, 12}, .style = kEdit, .disabled = true},
            {.id = ids::kModelID, .kind = K::Edit, .rect = {79, 197, 107, 12}, .style = kEdit, .disabled = true},
            {.id = ids::kModelTextFromDevice, .kind = K::CheckBox, .text = "Model text from ATA/ATAPI device", .rect = {17, 236, 140, 10}, .style = style::TabStop, .disabled = true},
            {.id = ids::kMasterModelText, .kind = K::Edit, .rect = {23, 285, 94, 14}, .style = kEdit, .disabled = true},
            {.id = ids::kSlaveModelText, .kind = K::Edit, .rect = {140, 285, 94, 14}, .style = kEdit, .disabled = true},
            {.id = ids::kAdvanced, .kind = K::PushButton, .text = "Advanced ...", .rect = {256, 14, 78, 14}},
            {.id = Dialog::IdOk, .kind = K::DefPushButton, .text = "Close", .rect = {256, 308, 78, 14}},
            {.id = ids::kApplyChanges, .kind = K::PushButton, .text = "Apply Changes", .rect = {256, 287, 78, 14}},
            {.id = ids::kMasterLabel, .kind = K::Label, .text = "Master Device Model Text:", .rect = {23, 271, 87, 8}},
            {.kind = K::Label, .text = "Vendor ID", .rect = {36, 97, 36, 8}},
            {.kind = K::GroupBox, .text = "Manufacturer", .rect = {7, 7, 238, 64}},
            {.kind = K::GroupBox, .text = "Chip ID Hi", .rect = {23, 114, 175, 51}},
            {.id = ids::kVendorTextLabel, .kind = K::Label, .text = "Vendor Text:", .rect = {29, 48, 45, 8}},
            {.kind = K::GroupBox, .text = "IEEE1394 Configuration ROM Settings:", .rect = {7, 76, 239, 141}},
            {.id = ids::kMasterGroup, .kind = K::GroupBox, .text = "Master Device", .rect = {17, 252, 107, 60}},
            {.id = ids::kSlaveGroup, .kind = K::GroupBox, .text = "Slave Device", .rect = {131, 252, 109, 59}},
            {.id = ids::kSlaveLabel, .kind = K::Label, .text = "Slave Device Model Text:", .rect = {140, 271, 88, 8}},
            {.kind = K::Label, .text = "Chip ID Hi", .rect = {36, 149, 36, 8}},
            {.kind = K::Label, .text = "Chip ID Lo", .rect = {36, 180, 36, 8}},
            {.kind = K::Label, .text = "Model ID", .rect = {36, 198, 36, 8}},
            {.kind = K::GroupBox, .text = "Device Information", .rect = {7, 223, 239, 99}},
            {.id = ids::kRaidConfig, .kind = K::PushButton, .text = "RAID Config ...", .rect = {256, 37, 78, 14}},
        },
    };
    // clang-format on
    return t;
}

CConfigEditor::CConfigEditor(Window* parent) : Dialog(ConfigEditorTemplate(), parent) {
    // The bindings below refer to members of these values, so later code has to change them in
    // place, as the load and refresh functions do.
    WorkingValues& v = session_.Values;
    // Typing stops at the limits validation holds the values to.
    constexpr int kTextChars = static_cast<int>(kMaxEditorTextLength);
    const auto digits = [](FieldId id) { return static_cast<int>(HexDigitsOf(id)); };
    BindText(ids::kMasterModelText, v.MasterModelText, kTextChars);
    BindText(ids::kSlaveModelText, v.SlaveModelText, kTextChars);
    BindText(ids::kVendorText, v.VendorText, kTextChars);
    BindText(ids::kVendorID, v.VendorIDText, digits(FieldId::VendorID));
    BindText(ids::kChipIDHi, v.ChipIDHiText, digits(FieldId::ChipIDHi));
    BindText(ids::kChipIDLo, v.ChipIDLoText, digits(FieldId::ChipIDLo));
    BindText(ids::kModelID, v.ModelIDText, digits(FieldId::ModelID));
    // Binding the first button covers the whole group. The index follows the template's order:
    // "Use Product ID" is 0 and "User Defined Value" is 1, so moving the buttons would change the
    // stored meaning.
    BindRadio(ids::kUseProductID, v.ChipIDHiSource);

    MapCommand(ids::kVendorTextFromDevice, [this] { OnVendorTextFromDevice(); });
    MapCommand(ids::kModelTextFromDevice, [this] { OnModelTextFromDevice(); });
    // Both radio buttons share one handler, which asks the group for the chosen index instead of
    // relying on which button sent the command.
    MapCommand(ids::kUseProductID, [this] { OnChipIdHiSource(); });
    MapCommand(ids::kUserDefinedValue, [this] { OnChipIdHiSource(); });
    MapCommand(ids::kAdvanced, [this] { OnAdvanced(); });
    MapCommand(ids::kRaidConfig, [this] { OnRaidConfig(); });
    MapCommand(ids::kApplyChanges, [this] { OnApplyChanges(); });
    MapCommand(ids::kLoadConfigFile, [this] { OnLoadConfigFile(); });
    MapCommand(ids::kSaveConfigFile, [this] { OnSaveConfigFile(); });
}

int CConfigEditor::AttachDevice(BridgeDevice& device) {
    // Has to come before the dialog opens, because OnInitDialog takes the values from the block at
    // that moment.
    return session_.AttachDevice(device);
}

void CConfigEditor::OnInitDialog() {
    Dialog::OnInitDialog();
    // The order matters: the values come from the block, the refresh derives the identifier texts
    // from them, and UpdateData(false) shows the result. Showing them earlier would leave the
    // edits with the texts from before.
    LoadFromBlock();
    RefreshControls();
    UpdateData(false);
}

void CConfigEditor::LoadFromBlock() {
    // The namespace is spelled out because this method hides the free function of the same name;
    // without it the call would look for the member.
    quillon::LoadFromBlock(session_.Block, session_.Values);
}

void CConfigEditor::RefreshControls() {
    quillon::RefreshControls(session_.Values);
    ShowRefresh(ControlRefreshFor(session_.Values));
}

// Sets control states only. Callers follow it with UpdateData(false) when the texts have changed
// too.
void CConfigEditor::ShowRefresh(const ControlRefresh& r) {
    // A set flag only clears the box: the controls keep whatever state they have.
    if (r.DisableVendorText) EnableVendorText(false);
    SetCheck(ids::kVendorTextFromDevice, r.VendorTextBoxChecked);
    if (r.DisableModelTexts) EnableModelTexts(false);
    SetCheck(ids::kModelTextFromDevice, r.ModelTextBoxChecked);
    SetReadOnly(ids::kChipIDHi, r.ChipIDHiReadOnly);
}

// The label goes with its edit, so that both look available or unavailable together.
void CConfigEditor::EnableVendorText(bool enable) {
    Enable(ids::kVendorTextLabel, enable);
    Enable(ids::kVendorText, enable);
}

void CConfigEditor::EnableModelTexts(bool enable) {
    for (int id : {ids::kMasterGroup, ids::kSlaveGroup, ids::kMasterLabel, ids::kSlaveLabel,
                   ids::kMasterModelText, ids::kSlaveModelText}) {
        Enable(id, enable);
    }
}

void CConfigEditor::OnVendorTextFromDevice() {
    // A checked box means that the device supplies the text, hence the negation. The working
    // values stay as they are until validation takes the box's state through ChosenSources.
    EnableVendorText(!IsChecked(ids::kVendorTextFromDevice));
}

void CConfigEditor::OnModelTextFromDevice() {
    EnableModelTexts(!IsChecked(ids::kModelTextFromDevice));
}

void CConfigEditor::OnChipIdHiSource() {
    // Reads all the edits first, since the UpdateData(false) below writes all of them back and
    // would otherwise undo what was typed but not yet read.
    UpdateData(true);
    // The buttons decide even when a refused text ended the reading before the radio group.
    if (RadioIndex(ids::kUseProductID) != 0) {
        // The text already in the edit stays, as a starting point for the user's own value.
        SetReadOnly(ids::kChipIDHi, false);
        return;
    }
    // The product ID decides now, so a text typed earlier is replaced by the one derived from the
    // block.
    session_.Values.ChipIDHiText = ChipIDHiTextFromProductID(session_.Block);
    SetReadOnly(ids::kChipIDHi, true);
    UpdateData(false);
}

// The texts and the chip ID hi source reach the values through data exchange; the boxes are read here.
TextSources CConfigEditor::ChosenSources() const {
    return {IsChecked(ids::kVendorTextFromDevice), IsChecked(ids::kModelTextFromDevice)};
}

bool CConfigEditor::ValidateAll() {
    // A refused control ends the exchange early and leaves the values partly read, so they are not
    // checked in that state.
    if (!UpdateData(true)) return false;
    const ValidationResult result = quillon::ValidateAll(session_.Values, ChosenSources());
    if (!result) {
        Prompt().Message(result.message, MessageIcon::Error);
        // The focus moves after the message has been shown, so that the user comes back to the
        // edit that has to be corrected.
        Focus(EditorFieldControl(result.field));
        return false;
    }
    return true;
}

void CConfigEditor::StoreToBlock() {
    quillon::StoreToBlock(session_.Values, session_.Block);
}

void CConfigEditor::OnApplyChanges() {
    BridgeDevice* device = session_.Device();
    if (!device) {
        // Never attached: there is no bridge to write to.
        if (ValidateAll()) Prompt().Message(kConfigurationWriteFailed, MessageIcon::Error);
        return;
    }
    if (!UpdateData(true)) return;
    // Checks, stores, gives the block a fresh checksum, writes it with read-back and reports; a
    // block that fails its own checksum is written over only when the user agrees.
    UiThreadWrite hooks;
    const ApplyResult result = ValidateAndApply(session_.Values, ChosenSources(), session_.Block,
                                                session_.Basis.Data(), *device, Prompt(), hooks);
    session_.Applied(result);
    if (!result.validation) {
        Focus(EditorFieldControl(result.validation.field));
        return;
    }
    // Another program wrote meanwhile: nothing was written; the user may look at the bridge anew.
    if (result.write == WriteStatus::Changed && Prompt().Confirm(kReloadChangedQuestion) &&
        session_.Reload()) {
        ShowRefresh(ControlRefreshFor(session_.Values));
        UpdateData(false);
    }
}

void CConfigEditor::OnAdvanced() {
    // Owned by the editor, so that it opens over it as the active window's dialog does on Windows.
    CAdvancedEditor dlg(this);
    dlg.SetValues(AdvancedValuesFrom(session_.Values));
    // The dialog works on its own copy, so Cancel drops the changes. OK puts them into the working
    // values, and they reach the bridge with the next Apply Changes.
    if (dlg.DoModal() == IdOk) TakeAdvancedValues(dlg.Values(), session_.Values);
}

void CConfigEditor::OnRaidConfig() {
    CRAIDEditor dlg(this);
    dlg.SetValues(RaidValuesFromBlock(session_.Block));
    // These settings pass between the dialog and the block copy directly, not through the working
    // values. OK changes the copy alone; the bridge gets it with the next Apply Changes.
    if (dlg.DoModal() == IdOk) StoreRaidValues(dlg.Values(), session_.Block);
}

void CConfigEditor::OnLoadConfigFile() {
    const std::optional<std::string> path = Files().ChooseOpen(kConfigFileFilter, this);
    if (!path) return;
    PlatformProfileStore store;
    // With any other outcome the controls keep what they show, including edits that have not been
    // read yet.
    if (LoadConfigFile(*path, session_.Values, store, Prompt()).outcome != LoadOutcome::Loaded) return;
    // A file can bring other source flags than those shown, so the boxes and edits are set along
    // with the texts.
    ShowRefresh(ControlRefreshFor(session_.Values));
    UpdateData(false);
}

void CConfigEditor::OnSaveConfigFile() {
    if (!UpdateData(true)) return;
    // The values are checked before the dialog: a failing field shows no dialog.
    const ValidationResult valid = ValidateForSave(session_.Values, ChosenSources(), Prompt());
    if (!valid) {
        Focus(EditorFieldControl(valid.field));
        return;
    }
    const std::optional<std::string> path = Files().ChooseSave(kConfigFileFilter, this);
    if (!path) return;
    // Saved on the UI thread: a folder another program holds locked fails the save at once.
    PlatformProfileStore store(WithoutWaiting());
    // The message box has told the outcome, and a failure's reason below it; nothing else follows.
    static_cast<void>(WriteConfigFile(*path, session_.Values, store, Prompt()));
}

}  // namespace quillon::ui
