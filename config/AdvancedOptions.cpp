// SPDX-License-Identifier: MIT
#include "config/AdvancedOptions.h"

#include <algorithm>

#include "config/TransferModes.h"

namespace quillon {
namespace {

// Carries the advanced settings between their stored form and the one edited as list entries.
// AdvancedValuesFrom decodes the mode masks and turns payload sizes into entries counted from 0;
// TakeAdvancedValues does the reverse and brings values back into range. Both payload directions
// and PayloadEntryText rest on the same offset, kMinPayloadUnits, so they must change together.
constexpr int kEntryCount = kMaxPayloadUnits - kMinPayloadUnits + 1;

void SetEntries(std::uint32_t mask, int& pio, int& dma, int& udma) {
    const TransferModes m = DecodeTransferModes(mask);
    // A mode that the mask does not yield leaves the entry at its AdvancedValues default.
    if (m.PIO) pio = *m.PIO;
    if (m.DMA) dma = *m.DMA;
    if (m.UDMA) udma = *m.UDMA;
}

std::uint8_t PayloadFromEntry(int entry, std::uint8_t stored) {
    // An entry outside the list, such as -1, keeps the stored payload instead of being clamped.
    if (entry < 0 || entry >= kEntryCount) return stored;
    return static_cast<std::uint8_t>(entry + kMinPayloadUnits);
}

}  // namespace

AdvancedValues AdvancedValuesFrom(const WorkingValues& v) {
    AdvancedValues a;
    SetEntries(v.MasterModes, a.MasterPIO, a.MasterDMA, a.MasterUDMA);
    SetEntries(v.SlaveModes, a.SlavePIO, a.SlaveDMA, a.SlaveUDMA);
    a.WaitTime = v.StartWaitTime;
    a.ReadPayload = v.ReadMaxPayload - kMinPayloadUnits;
    a.WritePayload = v.WriteMaxPayload - kMinPayloadUnits;
    return a;
}

void TakeAdvancedValues(const AdvancedValues& a, WorkingValues& v) {
    v.MasterModes = EncodeTransferModes({a.MasterPIO, a.MasterDMA, a.MasterUDMA});
    v.SlaveModes = EncodeTransferModes({a.SlavePIO, a.SlaveDMA, a.SlaveUDMA});
    // Clamped before the cast to 8 bits, where 256 would turn into 0.
    v.StartWaitTime = static_cast<std::uint8_t>(std::clamp(a.WaitTime, kMinStartWaitTime, kMaxStartWaitTime));
    v.ReadMaxPayload = PayloadFromEntry(a.ReadPayload, v.ReadMaxPayload);
    v.WriteMaxPayload = PayloadFromEntry(a.WritePayload, v.WriteMaxPayload);
}

std::string PayloadEntryText(int entry) {
    if (entry < 0 || entry >= kEntryCount) return {};
    return std::to_string((entry + kMinPayloadUnits) * kPayloadUnitBytes);
}

}  // namespace quillon
