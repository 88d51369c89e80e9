#include "ui/dialogs/CConfigEditor.h"

#include "config/AdvancedOptions.h"
#include "config/ApplyChanges.h"
#include "config/ConfigFileCommands.h"
#include "config/EditorValidation.h"
#include "config/PlatformProfileStore.h"
#include "config/RaidSettings.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CRAIDEditor.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {
namespace {

namespace ec = editor_control;
namespace ei = editor_id;

// The configuration file commands ask through the program's file dialogs, owned by the editor.
class EditorFileChooser final : public quillon::FileChooser {
  public:
    explicit EditorFileChooser(Window* owner) : owner_(owner) {}
    std::optional<std::string> ChooseSaveFile() override {
        return Files().ChooseSave(kConfigFileFilter, owner_);
    }
    std::optional<std::string> ChooseOpenFile() override {
        return Files().ChooseOpen(kConfigFileFilter, owner_);
    }

  private:
    Window* owner_;
};

}  // namespace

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
            {.id = ec::kVendorTextFromDevice, .kind = K::CheckBox, .text = "Vendor text from ATA/ATAPI device", .rect = {28, 26, 140, 10}, .style = style::TabStop, .disabled = true},
            {.id = ec::kVendorText, .kind = K::Edit, .rect = {79, 47, 109, 12}, .style = kEdit, .disabled = true},
            {.id = ec::kVendorID, .kind = K::Edit, .rect = {79, 94, 107, 12}, .style = kEdit, .disabled = true},
            {.id = ec::kUseProductID, .kind = K::RadioButton, .text = "Use Product ID", .rect = {39, 131, 64, 10}, .style = style::Group, .disabled = true},
            {.id = ec::kUserDefinedValue, .kind = K::RadioButton, .text = "User Defined Value", .rect = {109, 131, 77, 10}, .disabled = true},
            {.id = ec::kChipIDHi, .kind = K::Edit, .rect = {79, 147, 38, 12}, .style = kEdit, .disabled = true},
            {.id = ec::kChipIDLo, .kind = K::Edit, .rect = {79, 178, 107, 12}, .style = kEdit, .disabled = true},
            {.id = ec::kModelID, .kind = K::Edit, .rect = {79, 197, 107, 12}, .style = kEdit, .disabled = true},
            {.id = ec::kModelTextFromDevice, .kind = K::CheckBox, .text = "Model text from ATA/ATAPI device", .rect = {17, 236, 140, 10}, .style = style::TabStop, .disabled = true},
            {.id = ec::kMasterModelText, .kind = K::Edit, .rect = {23, 285, 94, 14}, .style = kEdit, .disabled = true},
            {.id = ec::kSlaveModelText, .kind = K::Edit, .rect = {140, 285, 94, 14}, .style = kEdit, .disabled = true},
            {.id = ei::kAdvanced, .kind = K::PushButton, .text = "Advanced ...", .rect = {256, 14, 78, 14}},
            {.id = Dialog::IdOk, .kind = K::DefPushButton, .text = "Close", .rect = {256, 308, 78, 14}},
            {.id = ei::kApplyChanges, .kind = K::PushButton, .text = "Apply Changes", .rect = {256, 287, 78, 14}},
            {.id = ei::kMasterLabel, .kind = K::Label, .text = "Master Device Model Text:", .rect = {23, 271, 87, 8}},
            {.kind = K::Label, .text = "Vendor ID", .rect = {36, 97, 36, 8}},
            {.kind = K::GroupBox, .text = "Manufacturer", .rect = {7, 7, 238, 64}},
            {.kind = K::GroupBox, .text = "Chip ID Hi", .rect = {23, 114, 175, 51}},
            {.id = ei::kVendorTextLabel, .kind = K::Label, .text = "Vendor Text:", .rect = {29, 48, 45, 8}},
            {.kind = K::GroupBox, .text = "IEEE1394 Configuration ROM Settings:", .rect = {7, 76, 239, 141}},
            {.id = ei::kMasterGroup, .kind = K::GroupBox, .text = "Master Device", .rect = {17, 252, 107, 60}},
            {.id = ei::kSlaveGroup, .kind = K::GroupBox, .text = "Slave Device", .rect = {131, 252, 109, 59}},
            {.id = ei::kSlaveLabel, .kind = K::Label, .text = "Slave Device Model Text:", .rect = {140, 271, 88, 8}},
            {.kind = K::Label, .text = "Chip ID Hi", .rect = {36, 149, 36, 8}},
            {.kind = K::Label, .text = "Chip ID Lo", .rect = {36, 180, 36, 8}},
            {.kind = K::Label, .text = "Model ID", .rect = {36, 198, 36, 8}},
            {.kind = K::GroupBox, .text = "Device Information", .rect = {7, 223, 239, 99}},
            {.id = ei::kRaidConfig, .kind = K::PushButton, .text = "RAID Config ...", .rect = {256, 37, 78, 14}},
        },
    };
    // clang-format on
    return t;
}

CConfigEditor::CConfigEditor(Window* parent) : Dialog(ConfigEditorTemplate(), parent) {
    WorkingValues& v = session_.Values;
    BindText(ec::kMasterModelText, v.MasterModelText, 16);
    BindText(ec::kSlaveModelText, v.SlaveModelText, 16);
    BindText(ec::kVendorText, v.VendorText, 16);
    BindText(ec::kVendorID, v.VendorIDText, 6);
    BindText(ec::kChipIDHi, v.ChipIDHiText, 2);
    BindText(ec::kChipIDLo, v.ChipIDLoText, 6);
    BindText(ec::kModelID, v.ModelIDText, 6);
    BindRadio(ec::kUseProductID, v.ChipIDHiSource);

    MapCommand(ec::kVendorTextFromDevice, [this] { OnVendorTextFromDevice(); });
    MapCommand(ec::kModelTextFromDevice, [this] { OnModelTextFromDevice(); });
    MapCommand(ec::kUseProductID, [this] { OnChipIdHiSource(); });
    MapCommand(ec::kUserDefinedValue, [this] { OnChipIdHiSource(); });
    MapCommand(ei::kAdvanced, [this] { OnAdvanced(); });
    MapCommand(ei::kRaidConfig, [this] { OnRaidConfig(); });
    MapCommand(ei::kApplyChanges, [this] { OnApplyChanges(); });
    MapCommand(ei::kLoadConfigFile, [this] { OnLoadConfigFile(); });
    MapCommand(ei::kSaveConfigFile, [this] { OnSaveConfigFile(); });
}

int CConfigEditor::AttachDevice(BridgeDevice& device) {
    return session_.AttachDevice(device);
}

void CConfigEditor::OnInitDialog() {
    Dialog::OnInitDialog();
    LoadFromBlock();
    RefreshControls();
    UpdateData(false);
}

void CConfigEditor::LoadFromBlock() {
    quillon::LoadFromBlock(session_.Block, session_.Values);
}

void CConfigEditor::RefreshControls() {
    ShowRefresh(quillon::RefreshControls(session_.Values));
}

void CConfigEditor::ShowRefresh(const ControlRefresh& r) {
    // A set flag only clears the box: the controls keep whatever state they have.
    if (r.DisableVendorText) EnableVendorText(false);
    SetCheck(ec::kVendorTextFromDevice, r.VendorTextBoxChecked);
    if (r.DisableModelTexts) EnableModelTexts(false);
    SetCheck(ec::kModelTextFromDevice, r.ModelTextBoxChecked);
    SetReadOnly(ec::kChipIDHi, r.ChipIDHiReadOnly);
}

void CConfigEditor::EnableVendorText(bool enable) {
    Enable(ei::kVendorTextLabel, enable);
    Enable(ec::kVendorText, enable);
}

void CConfigEditor::EnableModelTexts(bool enable) {
    for (int id : {ei::kMasterGroup, ei::kSlaveGroup, ei::kMasterLabel, ei::kSlaveLabel, ec::kMasterModelText,
                   ec::kSlaveModelText}) {
        Enable(id, enable);
    }
}

void CConfigEditor::OnVendorTextFromDevice() {
    EnableVendorText(!IsChecked(ec::kVendorTextFromDevice));
}

void CConfigEditor::OnModelTextFromDevice() {
    EnableModelTexts(!IsChecked(ec::kModelTextFromDevice));
}

void CConfigEditor::OnChipIdHiSource() {
    UpdateData(true);
    // The buttons decide even when a refused text ended the reading before the radio group.
    if (RadioIndex(ec::kUseProductID) != 0) {
        SetReadOnly(ec::kChipIDHi, false);
        return;
    }
    session_.Values.ChipIDHiText = ChipIDHiTextFromProductID(session_.Block);
    SetReadOnly(ec::kChipIDHi, true);
    UpdateData(false);
}

EditorControls CConfigEditor::ReadControls() const {
    EditorControls c;
    c.VendorText = Text(ec::kVendorText);
    c.VendorIDText = Text(ec::kVendorID);
    c.ChipIDHiText = Text(ec::kChipIDHi);
    c.ChipIDLoText = Text(ec::kChipIDLo);
    c.ModelIDText = Text(ec::kModelID);
    c.MasterModelText = Text(ec::kMasterModelText);
    c.SlaveModelText = Text(ec::kSlaveModelText);
    c.VendorTextBoxChecked = IsChecked(ec::kVendorTextFromDevice);
    c.ModelTextBoxChecked = IsChecked(ec::kModelTextFromDevice);
    c.ChipIDHiSource = RadioIndex(ec::kUseProductID);
    return c;
}

bool CConfigEditor::ValidateAll() {
    if (!UpdateData(true)) return false;
    const ValidationResult result = quillon::ValidateAll(session_.Values, ReadControls());
    if (!result) {
        Prompt().Message(result.message, MessageIcon::Error);
        Focus(result.focusId);
        return false;
    }
    return true;
}

void CConfigEditor::StoreToBlock() {
    quillon::StoreToBlock(session_.Values, session_.Block);
}

void CConfigEditor::OnApplyChanges() {
    if (!ValidateAll()) return;
    BridgeDevice* device = session_.Device();
    if (!device) {
        // Never attached: there is no bridge to write to.
        Prompt().Message(kConfigurationWriteFailed, MessageIcon::Error);
        return;
    }
    // Stores the values, gives the block a fresh checksum, writes it with read-back and reports.
    quillon::ApplyChanges(session_.Values, session_.Block, *device, Prompt());
}

void CConfigEditor::OnAdvanced() {
    // Owned by the editor, so that it opens over it as the active window's dialog does on Windows.
    CAdvancedEditor dlg(this);
    dlg.SetValues(AdvancedValuesFrom(session_.Values));
    if (dlg.DoModal() == IdOk) TakeAdvancedValues(dlg.Values(), session_.Values);
}

void CConfigEditor::OnRaidConfig() {
    CRAIDEditor dlg(this);
    dlg.SetValues(RaidValuesFromBlock(session_.Block));
    if (dlg.DoModal() == IdOk) StoreRaidValues(dlg.Values(), session_.Block);
}

void CConfigEditor::OnLoadConfigFile() {
    EditorFileChooser chooser(this);
    PlatformProfileStore store;
    const LoadResult result = quillon::OnLoadConfigFile(session_.Values, chooser, store, Prompt());
    if (result.outcome != LoadOutcome::Loaded) return;
    ShowRefresh(result.refresh);
    UpdateData(false);
}

void CConfigEditor::OnSaveConfigFile() {
    if (!UpdateData(true)) return;
    EditorFileChooser chooser(this);
    PlatformProfileStore store;
    const SaveResult result =
        quillon::OnSaveConfigFile(session_.Values, ReadControls(), chooser, store, Prompt());
    if (result.outcome == SaveOutcome::Invalid) Focus(result.focusId);
}

}  // namespace quillon::ui
