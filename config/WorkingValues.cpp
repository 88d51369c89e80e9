#include "config/WorkingValues.h"

#include <cstdio>

namespace quillon {

std::uint16_t SourceFlagsWord(const WorkingValues& v) {
    std::uint16_t word = 0;
    if (v.VendorTextFrom) word |= ConfigBlock::kVendorTextFrom;
    if (v.ModelTextFrom) word |= ConfigBlock::kModelTextFrom;
    if (v.ChipIDHiFrom) word |= ConfigBlock::kChipIDHiFrom;
    return word;
}

void LoadFromBlock(const ConfigBlock& block, WorkingValues& v) {
    const std::uint16_t flags = block.GetSourceFlags();
    v.VendorTextFrom = (flags & ConfigBlock::kVendorTextFrom) != 0;
    v.ModelTextFrom = (flags & ConfigBlock::kModelTextFrom) != 0;
    v.ChipIDHiFrom = (flags & ConfigBlock::kChipIDHiFrom) != 0;
    v.ReadMaxPayload = block.GetReadMaxPayload();
    v.WriteMaxPayload = block.GetWriteMaxPayload();
    v.MasterModes = block.GetMasterModes();
    v.SlaveModes = block.GetSlaveModes();
    v.StartWaitTime = block.GetStartWaitTime();
    v.VendorID = block.GetVendorID();
    v.ModelID = block.GetModelID();
    v.ChipIDLo = block.GetChipIDLo();
    v.ChipIDHi = block.GetChipIDHi();
    v.VendorText = block.GetVendorText();
    v.MasterModelText = block.GetMasterModelText();
    v.SlaveModelText = block.GetSlaveModelText();
}

void StoreToBlock(const WorkingValues& v, ConfigBlock& block) {
    block.SetSourceFlags(SourceFlagsWord(v));
    block.SetVendorText(v.VendorText);
    block.SetMasterModelText(v.MasterModelText);
    block.SetSlaveModelText(v.SlaveModelText);
    block.SetVendorID(v.VendorID);
    block.SetChipIDHi(v.ChipIDHi);
    block.SetChipIDLo(v.ChipIDLo);
    block.SetModelID(v.ModelID);
    block.SetMasterModes(v.MasterModes);
    block.SetSlaveModes(v.SlaveModes);
    block.SetStartWaitTime(v.StartWaitTime);
    block.SetReadMaxPayload(v.ReadMaxPayload);
    block.SetWriteMaxPayload(v.WriteMaxPayload);
}

std::string FormatId24(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value & 0xFFFFFFu);
    return text;
}

std::string FormatId8(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
    return text;
}

void RefreshControls(WorkingValues& v) {
    v.VendorIDText = FormatId24(v.VendorID);
    v.ModelIDText = FormatId24(v.ModelID);
    v.ChipIDLoText = FormatId24(v.ChipIDLo);
    v.ChipIDHiText = FormatId8(v.ChipIDHi);
    v.ChipIDHiSource = v.ChipIDHiFrom ? 1 : 0;
}

std::string ChipIDHiTextFromProductID(const ConfigBlock& block) {
    return FormatId8(static_cast<std::uint8_t>(block.GetProductID() & 0xFF));
}

}  // namespace quillon
