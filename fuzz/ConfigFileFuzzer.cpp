// SPDX-License-Identifier: MIT
// Any bytes as a configuration text file. The reader must not crash, must accept only values
// inside their ranges, must leave the values as they were when it refuses the file, and what it
// accepts must save and load back unchanged. The files live in memory (ProfileText), read and
// written by the rules the file store applies too: the disk would only slow the fuzzer down a
// hundredfold.

#include <cstdint>
#include <string>

#include "config/ConfigFile.h"
#include "config/ProfileText.h"
#include "config/TransferModes.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace quillon;
using quillon::fuzz::Require;

// Values no file can produce, so a refused read that touched anything shows.
WorkingValues Untouched() {
    WorkingValues v;
    v.VendorText = "before the load";
    v.MasterModelText = "master before";
    v.SlaveModelText = "slave before";
    v.VendorIDText = "ABCDEF";
    v.VendorID = 0xFFFFFFFF;
    v.ChipIDHi = 0xEE;
    v.ChipIDLo = 0xFFFFFFFF;
    v.ModelID = 0xFFFFFFFF;
    v.VendorTextFrom = v.ModelTextFrom = v.ChipIDHiFrom = true;
    v.MasterModes = v.SlaveModes = 0xFFFF8000;
    v.StartWaitTime = 200;
    v.ReadMaxPayload = v.WriteMaxPayload = 200;
    return v;
}

// A mask the reader built: every kind present, cumulative, nothing outside the mode bits.
bool FullMask(std::uint32_t mask) {
    const TransferModes m = DecodeTransferModes(mask);
    return m.PIO && m.DMA && m.UDMA && EncodeTransferModes(m) == mask;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = "input.txt";
    const std::string saved = "saved.txt";
    ProfileText store(std::string(reinterpret_cast<const char*>(data), size));
    ProfileText savedStore;

    const WorkingValues before = Untouched();
    WorkingValues values = before;
    const ConfigFileReadResult read = ReadConfigFile(input, values, store);
    if (!read.ok) {
        Require(values == before, "a refused file changed the working values");
        Require(!read.errorLine.empty() && read.errorLine.back() == '\n',
                "an error line without its line end");
        return 0;
    }
    Require(values.VendorText.size() <= 16 && values.MasterModelText.size() <= 16 &&
                values.SlaveModelText.size() <= 16,
            "a text longer than 16 characters was accepted");
    Require(values.VendorID <= 0xFFFFFF && values.ChipIDLo <= 0xFFFFFF && values.ModelID <= 0xFFFFFF,
            "an identifier wider than 24 bits was accepted");
    Require(values.StartWaitTime >= 2 && values.StartWaitTime <= 35, "start wait time outside 2-35");
    Require(values.ReadMaxPayload >= 2 && values.ReadMaxPayload <= 16 && values.WriteMaxPayload >= 2 &&
                values.WriteMaxPayload <= 16,
            "payload outside 512-4096 bytes");
    Require(FullMask(values.MasterModes) && FullMask(values.SlaveModes),
            "a mode mask with gaps or stray bits");
    Require(values.VendorIDText == before.VendorIDText, "the reader filled an identifier text");

    // What was accepted saves and loads back as it was.
    fuzz::QuietPrompt prompt;
    if (!WriteConfigFile(saved, values, savedStore, prompt)) {
        // Only a text holding a carriage return can be read but not written back.
        Require(values.VendorText.find('\r') != std::string::npos ||
                    values.MasterModelText.find('\r') != std::string::npos ||
                    values.SlaveModelText.find('\r') != std::string::npos,
                "accepted values could not be saved");
        return 0;
    }
    WorkingValues again = before;
    const ConfigFileReadResult reread = ReadConfigFile(saved, again, savedStore);
    Require(reread.ok, "a saved file could not be loaded");
    Require(again == values, "save and load changed the values");
    return 0;
}
