// SPDX-License-Identifier: MIT
#include "ui/dialogs/qt/RenderEditingDialogs.h"

#include <cstring>

#include "config/AdvancedOptions.h"
#include "config/ConfigBlock.h"
#include "config/RaidSettings.h"
#include "ui/dialogs/CAdvancedEditor.h"
#include "ui/dialogs/CConfigEditor.h"
#include "ui/dialogs/CRAIDEditor.h"
#include "ui/toolkit/WindowPicture.h"

namespace quillon::ui {
namespace {

// The sample bridge is never opened: every command fails.
class NoTransport final : public ScsiTransport {
  public:
    // The OpenFailure argument is left unfilled; the invalid handle alone reports the failure.
    ScsiHandle Open(const std::string&, OpenFailure*) override { return kInvalidScsiHandle; }
    int Execute(ScsiHandle, ScsiRequest&) override { return 0; }
    void Close(ScsiHandle) override {}
};

// Only the vendor text and Chip ID Hi are flagged as coming from the block, so the two model texts
// set here are not marked as the source of what is shown.
ConfigBlock SampleBlock() {
    ConfigBlock b;
    b.ValidLength = 512;
    b.Data()[ConfigBlock::kProductID] = 0x06;
    b.SetVendorID(0x000AB0);
    b.SetChipIDHi(0x42);
    b.SetChipIDLo(0x000123);
    b.SetModelID(0x006220);
    b.SetSourceFlags(ConfigBlock::kVendorTextFrom | ConfigBlock::kChipIDHiFrom);
    b.SetVendorText("Tevano");
    b.SetMasterModelText("MERA-6220 Disk");
    b.SetSlaveModelText("MERA-6220 DVD");
    b.SetStartWaitTime(5);
    b.SetReadMaxPayload(8);
    b.SetWriteMaxPayload(4);
    b.SetMasterModes(0x00001FFF);  // PIO 4, DMA 2, UDMA 4
    // With the modes named here, 0x77F is 0x1F for PIO 0-4, 0x60 for DMA 0-1 and 0x700 for UDMA
    // 0-2.
    b.SetSlaveModes(0x0000077F);   // PIO 4, DMA 1, UDMA 2
    b.SetRaidType(0x40);
    b.SetRaidDriveCount(2);
    b.SetStripeSize(4096);
    b.SetDeviceOrder(0x08);  // channel 0 master, then channel 1 master
    // Comes after all the setters: a byte changed later would leave the checksum stale.
    b.UpdateChecksum();
    return b;
}

bool Save(Window& window, const std::string& dir, const char* name) {
    return SaveWindowPicture(window, dir + "/" + name);
}

}  // namespace

// The editor is attached first because the other two dialogs take their values from it and have it
// as parent; it must outlive both. A refused attach returns before any picture is made.
bool RenderEditingDialogs(BridgeDevice& bridge, const std::string& dir) {
    CConfigEditor editor;
    if (!editor.AttachDevice(bridge)) return false;
    editor.Create();
    bool saved = Save(editor, dir, "config-editor.png");

    CAdvancedEditor advanced(&editor);
    advanced.SetValues(AdvancedValuesFrom(editor.Values()));
    advanced.Create();
    // Save stands left of && so that it runs even when an earlier picture failed; the result still
    // remembers that failure.
    saved = Save(advanced, dir, "advanced-options.png") && saved;

    CRAIDEditor raid(&editor);
    raid.SetValues(RaidValuesFromBlock(editor.Block()));
    raid.Create();
    return Save(raid, dir, "raid-config.png") && saved;
}

// The transport is declared before the bridge that refers to it, so it is destroyed after it.
bool RenderEditingDialogs(const std::string& dir) {
    NoTransport transport;
    BridgeDevice bridge(transport);
    // The same product ID as in SampleBlock; change both together.
    bridge.Chip = FindChipType(0x06);
    bridge.Flags = BridgeDevice::kFlagIdentified | BridgeDevice::kFlagConfigValid;
    const ConfigBlock block = SampleBlock();
    // The size is that of the destination, so the block's buffer must hold at least as many bytes.
    std::memcpy(bridge.Configuration, block.Data(), sizeof bridge.Configuration);
    return RenderEditingDialogs(bridge, dir);
}

}  // namespace quillon::ui
